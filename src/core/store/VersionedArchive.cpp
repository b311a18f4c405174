/*
 * Builds a file name from a base name and the bundle's version strings, then hands the full path
 * and that name to the keyed-archive reader or writer. read and write derive both from the same
 * base name, so they meet on one file and root key until a version string changes.
 */
#include "core/store/VersionedArchive.h"

#include "core/store/ArchiverAndUnarchiver.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/KeyedArchive.h"

std::string VersionedArchive::fileName(std::string_view baseName)
{
    const auto& bundle = base::Bundle::main();
    // The bundle's values are ours, but a name never gets to leave the documents folder.
    return base::safeFileName(std::string(baseName) + bundle.infoString("app_ver")
        + bundle.infoString("CFBundleShortVersionString") + bundle.infoString("CFBundleVersion"));
}

std::string VersionedArchive::path(std::string_view baseName)
{
    return base::documentsFolder() + "/" + fileName(baseName);
}

bool VersionedArchive::exists(std::string_view baseName)
{
    return base::fileExists(path(baseName));
}

std::optional<base::Json> VersionedArchive::read(std::string_view baseName)
{
    return base::KeyedArchive::unarchiveObjectWithFile(path(baseName), fileName(baseName));
}

bool VersionedArchive::write(std::string_view baseName, const base::Json& value)
{
    // The file name goes along as the root key, and read must pass the same one to find the value.
    return ArchiverAndUnarchiver().archiverPath(path(baseName), value, fileName(baseName));
}
