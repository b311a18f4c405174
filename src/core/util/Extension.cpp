/*
 * Builds paths by reducing the given name to its last component and joining that to a base folder.
 * Nothing is created or checked on disk.
 */
#include "core/util/Extension.h"

#include "base/Files.h"

namespace Extension {
namespace {

std::string lastPathComponent(const std::string& path)
{
    size_t end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return path.empty() ? std::string() : "/";
    size_t start = path.find_last_of('/', end);
    // Trailing slashes are skipped first: for "a/b/" end is 2 and start is 1, so one character
    // from index 2 gives "b".
    return path.substr(
        start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

std::string inFolder(const std::string& folder, const std::string& name)
{
    std::string last = lastPathComponent(name);
    // A name that is empty or only slashes has no component to append, so the folder itself is the
    // answer.
    return last.empty() || last == "/" ? folder : folder + "/" + last;
}

} // namespace

std::string cacheDir(const std::string& name)
{
    return inFolder(base::cachesFolder(), name);
}

std::string documentDir(const std::string& name)
{
    return inFolder(base::documentsFolder(), name);
}

std::string tmpDir(const std::string& name)
{
    return inFolder(base::tmpFolder(), name);
}

} // namespace Extension
