#pragma once

// A language of long words beside the real ones, for the screens that must show a longer word whole
// than today's tables hold ("Personal page", "Download" …): a bundle folder of links to the
// resources whose lang folder also holds that language's table. The main bundle is this folder while
// the object lives.

#include "base/Bundle.h"
#include "base/Json.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace velmora::test {

class LongWordsLanguage {
public:
    static constexpr const char* kCode = "en-long";

    // `folder`: an empty place for the bundle (in the test's home); `words`: key → long word.
    LongWordsLanguage(const std::string& folder, const std::map<std::string, std::string>& words)
        : original_(base::Bundle::main().folder())
    {
        namespace fs = std::filesystem;
        const fs::path root(folder);
        fs::create_directories(root / "lang" / kCode);
        for (const auto& entry : fs::directory_iterator(original_)) {
            if (entry.path().filename() != "lang")
                fs::create_directory_symlink(entry.path(), root / entry.path().filename());
        }
        for (const auto& entry : fs::directory_iterator(fs::path(original_) / "lang"))
            fs::create_directory_symlink(entry.path(), root / "lang" / entry.path().filename());
        base::Json table = base::Json::object();
        for (const auto& [key, word] : words)
            table[key] = word;
        std::ofstream(root / "lang" / kCode / "Localizable.json") << table.dump();
        base::Bundle::resetMain(folder);
    }
    ~LongWordsLanguage() { base::Bundle::resetMain(original_); }
    LongWordsLanguage(const LongWordsLanguage&) = delete;
    LongWordsLanguage& operator=(const LongWordsLanguage&) = delete;

private:
    std::string original_;
};

} // namespace velmora::test
