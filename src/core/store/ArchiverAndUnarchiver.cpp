/*
 * Hands the object to the keyed archive and returns that call's result.
 */
#include "core/store/ArchiverAndUnarchiver.h"

#include "base/KeyedArchive.h"

bool ArchiverAndUnarchiver::archiverPath(
    const std::string& path, const base::Json& data, const std::string& key) const
{
    return base::KeyedArchive::archiveRootObject(data, path, key);
}
