/*
 * Settles on a resource folder, loads its Info.json into memory and answers key and file lookups
 * from the two. The folder is chosen before the bundle is built and stays fixed for its life. A
 * missing or malformed Info.json is logged and leaves an empty object, so key lookups then find
 * nothing while file lookups still work.
 */
#include "base/Bundle.h"

#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/Log.h"
#include "base/Singleton.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace base {

namespace {

namespace fs = std::filesystem;

bool hasInfo(const fs::path& folder)
{
    std::error_code error;
    return fs::is_regular_file(folder / "Info.json", error);
}

std::string defaultFolder()
{
    // An empty variable counts as unset; a set one is taken without looking for Info.json in it.
    if (const char* env = std::getenv("VELMORA_RESOURCES"); env && *env)
        return env;
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        // For /a/bin/app this tries /a/bin/resources, /a/resources, then /resources. The root is
        // its own parent, so the check at the end of the body is what stops the climb.
        for (fs::path folder = executable.parent_path(); !folder.empty(); folder = folder.parent_path()) {
            if (hasInfo(folder / "resources"))
                return (folder / "resources").string();
            if (folder == folder.root_path())
                break;
        }
    }
    return VELMORA_SOURCE_DIR "/resources";
}

bool isImageExtension(std::string_view extension)
{
    return extension == "png" || extension == "jpg" || extension == "gif";
}

} // namespace

Bundle& Bundle::main()
{
    return Singleton<Bundle>::instance([] { return std::shared_ptr<Bundle>(new Bundle(defaultFolder())); });
}

void Bundle::resetMain(const std::string& folder)
{
    Singleton<Bundle>::reset();
    Singleton<Bundle>::instance(
        [&] { return std::shared_ptr<Bundle>(new Bundle(folder.empty() ? defaultFolder() : folder)); });
}

Bundle::Bundle(std::string folder)
    : folder_(std::move(folder))
    , info_(Json::object())
{
    std::string path = folder_ + "/Info.json";
    std::optional<std::string> text = readFile(path);
    if (!text) {
        log(LogLevel::Warning, "bundle: no ", path);
        return;
    }
    std::optional<Json> info = parseJson(*text);
    if (!info || !info->is_object()) {
        log(LogLevel::Warning, "bundle: ", path, " is not a JSON object");
        return;
    }
    info_ = std::move(*info);
}

const Json& Bundle::infoValue(std::string_view key) const
{
    // Static, so the reference returned for a missing key outlives the call.
    static const Json null;
    const Json* value = find(info_, key);
    return value ? *value : null;
}

std::string Bundle::infoString(std::string_view key) const
{
    const Json* value = find(info_, key);
    return value ? stringValue(*value) : std::string();
}

void Bundle::setInfoValue(const std::string& key, Json value)
{
    info_[key] = std::move(value);
}

std::string Bundle::pathForResource(std::string_view name, std::string_view extension) const
{
    if (!extension.empty() && extension.front() == '.')
        extension.remove_prefix(1);
    std::string base = safeFileName(name);
    std::string suffix = extension.empty() ? std::string() : "." + safeFileName(extension);

    std::vector<std::string> candidates;
    if (isImageExtension(extension))
        candidates = {base + "@2x" + suffix, base + suffix, base + "@3x" + suffix};
    else
        candidates = {base + suffix};

    for (const std::string& folder : {folder_, folder_ + "/images"}) {
        for (const std::string& candidate : candidates) {
            std::string path = folder + "/" + candidate;
            std::error_code error;
            if (fs::is_regular_file(path, error))
                return path;
        }
    }
    return {};
}

} // namespace base
