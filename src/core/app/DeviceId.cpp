/*
 * Writes the device id into a versioned archive, tests for that archive and reads the id back from
 * it.
 */
#include "core/app/DeviceId.h"

#include "core/store/VersionedArchive.h"
#include "core/util/QuilTools.h"

#include "base/JsonValue.h"

namespace {

constexpr const char* kImeiFile = "imeiFile";

} // namespace

bool DeviceId::isImeiFileExist()
{
    return VersionedArchive::exists(kImeiFile);
}

void DeviceId::createImeiFile()
{
    VersionedArchive::write(kImeiFile, base::Json{{"imei", QuilTools::getApp_Imei()}});
}

std::optional<std::string> DeviceId::getImei()
{
    std::optional<base::Json> file = VersionedArchive::read(kImeiFile);
    // A missing archive and one without "imei" give the same answer, none.
    if (!file || !base::has(*file, "imei"))
        return std::nullopt;
    return base::stringValue(*file, "imei");
}
