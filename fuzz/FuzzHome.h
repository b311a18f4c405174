#pragma once

#include "FuzzQuiet.h"

#include "core/net/ApiUrl.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

// What a target that reaches the client's stores or sends requests sets up, once per process: quiet
// logs; a fresh home folder of its own in the temporary folder (stores, caches, defaults and scratch
// files go there, never into the user's; removed at exit); and the service at a closed loopback
// port, so whatever a screen sends is never answered. Returns the home folder.
inline const std::string& privateHome()
{
    // Never destroyed: the removal at exit still reads it.
    static const std::string* home = [] {
        quietLogs();
        std::string folder = (std::filesystem::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        setenv("VELMORA_HOME", folder.c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(privateHome(), ignored);
        });
        ApiUrl::setServiceHost("127.0.0.1:9");
        return new std::string(std::move(folder));
    }();
    return *home;
}

} // namespace fuzz
