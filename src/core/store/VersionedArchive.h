#pragma once

#include "base/Json.h"

#include <optional>
#include <string>
#include <string_view>

// A keyed archive in the documents folder named by a base name and the application version, so every
// version of the app starts without it: "AppSetting" + `app_ver` + `CFBundleShortVersionString` +
// `CFBundleVersion`, no separators. Its one root value is stored under a key equal to the file name.
class VersionedArchive {
public:
    static std::string fileName(std::string_view baseName);
    static std::string path(std::string_view baseName);
    static bool exists(std::string_view baseName);
    // The root value; nullopt when the file is missing or damaged.
    static std::optional<base::Json> read(std::string_view baseName);
    // Replaces the archive atomically.
    static bool write(std::string_view baseName, const base::Json& value);
};
