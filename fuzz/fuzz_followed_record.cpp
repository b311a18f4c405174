// The followed-channel record from any bytes: as the record file (raw, and framed so its checksum
// holds), as a download reply and as the followed page's service list, each followed by the record
// operations. Whatever came in, the record afterwards is a dictionary with an array "list", in
// memory and on disk.
#include "models/followed/PindaoCacher.h"
#include "models/followed/PindaoFocusSQL.h"

#include "core/store/SQLDataBase.h"

#include "base/Files.h"
#include "base/Json.h"
#include "base/JsonValue.h"
#include "base/KeyedArchive.h"
#include "base/UserDefaults.h"

#include "FuzzHome.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz_followed_record {

namespace {

constexpr const char* kUid = "20001";
constexpr const char* kKind = PindaoCacher::kPindaoFocusKind;

void check(bool holds)
{
    if (!holds)
        abort();
}

void checkRecord()
{
    std::optional<base::Json> list = PindaoCacher::getPindaoList();
    check(list && list->is_array());
    std::optional<base::Json> stored = PindaoFocusSQL::sharedManager().queryListByUid(kUid);
    check(stored && (*stored)["list"] == *list);
}

// Every operation on whatever the record holds now; the follow makes sure there is a record.
void operate()
{
    if (std::optional<base::Json> list = PindaoCacher::getPindaoList()) {
        check(list->is_array());
        for (std::size_t index : PindaoCacher::displayOrder(*list))
            check(index < list->size());
        for (const base::Json& item : *list) {
            const std::string id = base::stringValue(item, "id");
            if (PindaoCacher::isFocused(kKind, id))
                check(PindaoCacher::unfocusPindao(kKind, id));
        }
    }
    check(PindaoCacher::focusPindao("频道", kKind, 77, 1, std::nullopt));
    check(PindaoCacher::isFocused(kKind, "77"));
    check(PindaoCacher::focusPindao("频道", std::string(kKind), "78", nullptr, "x", {.setTop = true}));
    checkRecord();
}

// A list from the service applies only without an unsent change: the fuzzer's own follows leave one.
void forgetUnsentChange()
{
    base::UserDefaults::standard().removeObject(std::string("PindaoFocusUnsent-") + kUid);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::privateHome();
    SQLDataBase().updateValue(kUid, "phone_uid");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    forgetUnsentChange();
    PindaoCacher::resetForTesting();
    switch (data[0] % 4) {
    case 0:
        base::writeFileAtomically(PindaoFocusSQL::pathForUidForTesting(kUid), bytes);
        PindaoCacher::resetForTesting();
        break;
    case 1:
        if (std::optional<base::Json> value = base::parseJson(bytes))
            base::writeFileAtomically(PindaoFocusSQL::pathForUidForTesting(kUid),
                base::KeyedArchive::encode(*value, PindaoFocusSQL::kRootKey).value_or(""));
        else
            base::writeFileAtomically(
                PindaoFocusSQL::pathForUidForTesting(kUid), base::KeyedArchive::frame(bytes));
        PindaoCacher::resetForTesting();
        break;
    case 2:
        if (std::optional<base::Json> reply = base::parseJson(bytes)) {
            PindaoCacher::applyDownloadedList(PindaoCacher::serviceListTicket(), *reply);
            // The reply's record also as a list text, the form the service sends it in.
            base::Json wrapped{{"ret", 1}, {"ver", 2}, {"list", bytes}};
            PindaoCacher::applyDownloadedList(PindaoCacher::serviceListTicket(), wrapped);
        }
        break;
    default:
        if (std::optional<base::Json> list = base::parseJson(bytes)) {
            PindaoCacher::applyServiceList(PindaoCacher::serviceListTicket(), *list);
            if (const base::Json* inner = base::find(*list, "list"))
                PindaoCacher::applyServiceList(PindaoCacher::serviceListTicket(), *inner);
        }
        break;
    }
    operate();
    return 0;
}

} // namespace fuzz_followed_record
