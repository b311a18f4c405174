#pragma once

#include "base/Json.h"

#include <string>
#include <string_view>

namespace base {

// The application bundle: resources/Info.json (the application property list) and the resources
// beside it. The folder is $VELMORA_RESOURCES, else the `resources` folder found next to or above
// the executable, else the source tree's.
class Bundle {
public:
    static Bundle& main();
    // Replaces the main bundle by the one in `folder` (empty: the default folder, looked up again).
    // Tests use it for a bundle of their own; a process reset goes back to the default.
    static void resetMain(const std::string& folder = {});

    const std::string& folder() const { return folder_; }
    // The whole property list.
    const Json& info() const { return info_; }
    // A top-level key of Info.json; null when missing.
    const Json& infoValue(std::string_view key) const;
    // The "%@" text of a key ("" when missing, unlike stringValue, because callers append it).
    std::string infoString(std::string_view key) const;
    // Replaces one key in memory (tests and `./run` point service addresses at the stand-in).
    void setInfoValue(const std::string& key, Json value);

    // The path of a resource by name and extension ("emotion", "plist"), trying "@2x" variants for
    // images; empty when there is none. Names from outside go through safeFileName first.
    std::string pathForResource(std::string_view name, std::string_view extension = {}) const;

private:
    explicit Bundle(std::string folder);
    std::string folder_;
    Json info_;
};

} // namespace base
