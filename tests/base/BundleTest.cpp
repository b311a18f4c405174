/*
 * Checks how Bundle finds its resources folder, reads Info.json and looks up resource files. The
 * fixture builds a folder below the test's home and names it in the environment; tests fill it
 * with put and then call Bundle::resetMain, so that the next Bundle::main reads the new files. The
 * main bundle and the environment belong to the whole process, so TearDown puts both back. Some
 * tests use the resources of the source tree instead.
 */
#include "base/Bundle.h"
#include "base/Files.h"
#include "support/VelmoraTest.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using base::Bundle;
using base::Json;
using velmora::test::VelmoraTest;

// Each test builds its own resources folder and points $VELMORA_RESOURCES at it.
class BundleTest : public VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        const char* saved = std::getenv("VELMORA_RESOURCES");
        // Copied into a string because the pointer from getenv may no longer be valid after the
        // setenv below.
        saved_ = saved ? std::optional<std::string>(saved) : std::nullopt;
        folder_ = home() + "/bundle/resources";
        // Both folders must exist before put is used, because an atomic write creates no missing
        // folder.
        base::createFolder(folder_ + "/images");
        setenv("VELMORA_RESOURCES", folder_.c_str(), 1);
    }
    void TearDown() override
    {
        if (saved_)
            setenv("VELMORA_RESOURCES", saved_->c_str(), 1);
        else
            unsetenv("VELMORA_RESOURCES");
        // Comes after the variable is restored, so that a main bundle loaded from here on doesn't
        // read this test's folder.
        Bundle::resetMain();
        VelmoraTest::TearDown();
    }

    // A failed ASSERT in here leaves only this helper; the calling test records the failure and
    // goes on.
    void put(const std::string& relative, const std::string& bytes)
    {
        ASSERT_TRUE(base::writeFileAtomically(folder_ + "/" + relative, bytes));
    }

    std::string folder_;
    // Holds nullopt if the variable was not set before the test, which TearDown must tell apart
    // from an empty value.
    std::optional<std::string> saved_;
};

TEST_F(BundleTest, ReadsInfoFromTheResourcesFolder)
{
    put("Info.json", R"({"app_kind":"k_1","APP_OPEN_COPYRIGHT":1,"ratio":2.5,"nothing":null,
                          "VelmoraServices":{"api_host":"127.0.0.1:1"}})");
    Bundle::resetMain();
    Bundle& bundle = Bundle::main();
    EXPECT_EQ(bundle.folder(), folder_);
    EXPECT_EQ(bundle.infoString("app_kind"), "k_1");
    // infoString turns other values into text: the number 1 gives "1", and the array set further
    // down gives "[1]". A missing key gives empty text here and null from infoValue.
    EXPECT_EQ(bundle.infoString("APP_OPEN_COPYRIGHT"), "1");
    EXPECT_EQ(bundle.infoString("ratio"), "2.5");
    EXPECT_EQ(bundle.infoString("missing"), "");
    EXPECT_TRUE(bundle.infoValue("missing").is_null());
    EXPECT_EQ(bundle.infoValue("VelmoraServices")["api_host"], "127.0.0.1:1");

    bundle.setInfoValue("app_kind", "other");
    bundle.setInfoValue("added", Json::array({1}));
    EXPECT_EQ(Bundle::main().infoString("app_kind"), "other");
    EXPECT_EQ(Bundle::main().infoString("added"), "[1]");

    // The reference taken above is not used after this reset; main is asked again each time.
    Bundle::resetMain();
    EXPECT_EQ(Bundle::main().infoString("app_kind"), "k_1") << "overrides live in memory only";
    EXPECT_EQ(Bundle::main().infoString("added"), "");
}

TEST_F(BundleTest, MissingOrDamagedInfoIsEmpty)
{
    // JSON that is cut off, valid JSON that is not an object, and a byte that can't occur in
    // UTF-8. Each must leave an empty object, so that lookups by key still work.
    for (const std::string& content :
        {std::string("{\"app_kind\":"), std::string("[1]"), std::string("\xff")}) {
        put("Info.json", content);
        Bundle::resetMain();
        EXPECT_TRUE(Bundle::main().info().is_object()) << content;
        EXPECT_TRUE(Bundle::main().info().empty()) << content;
        EXPECT_EQ(Bundle::main().infoString("app_kind"), "");
    }
    Bundle::resetMain(home() + "/no-such-folder");
    EXPECT_TRUE(Bundle::main().info().empty());
    EXPECT_EQ(Bundle::main().pathForResource("Info", "json"), "");
}

TEST_F(BundleTest, PathForResourceStaysInsideTheFolder)
{
    put("icon@2x.png", "2x");
    put("icon.png", "1x");
    put("plain.png", "1x");
    put("notes.txt", "n");
    put("images/only.png", "1x");
    put("images/third@3x.png", "3x");
    put("images/notes.txt", "shadowed");
    // These two exist just outside the folder, so an empty result for ../secret means that the
    // name was refused, not that the file was missing.
    ASSERT_TRUE(base::writeFileAtomically(home() + "/bundle/secret.txt", "secret"));
    ASSERT_TRUE(base::writeFileAtomically(home() + "/bundle/secret.png", "secret"));
    Bundle::resetMain();

    struct Case {
        std::string name;
        std::string extension;
        std::string expected; // relative to the folder, "" for none
    };
    // The rows fix which candidate wins: icon gives the @2x file although icon.png exists, plain
    // falls back to the file without a scale, and notes.txt at the top hides the one in images.
    // The extension may carry its dot or be part of the name. A name that climbs out is refused
    // even when it would lead back in, as ../bundle/resources/notes does.
    const std::vector<Case> cases = {
        {"icon", "png", "icon@2x.png"},
        {"plain", "png", "plain.png"},
        {"only", "png", "images/only.png"},
        {"third", "png", "images/third@3x.png"},
        {"notes", "txt", "notes.txt"},
        {"notes", ".txt", "notes.txt"},
        {"notes.txt", "", "notes.txt"},
        {"missing", "png", ""},
        {"../secret", "txt", ""},
        {"../secret", "png", ""},
        {"..", "", ""},
        {"", "", ""},
        {"images", "", ""},
        {"../bundle/resources/notes", "txt", ""},
        {"notes", "/../../secret.txt", ""},
    };
    for (const Case& c : cases) {
        std::string path = Bundle::main().pathForResource(c.name, c.extension);
        EXPECT_EQ(path, c.expected.empty() ? "" : folder_ + "/" + c.expected)
            << c.name << " / " << c.extension;
    }
}

TEST_F(BundleTest, ShippedInfoHasTheApplicationKeys)
{
    Bundle::resetMain(VELMORA_SOURCE_DIR "/resources");
    const Bundle& bundle = Bundle::main();
    for (const char* key : {"CFBundleName", "CFBundleShortVersionString", "app_kind", "app_ver", "secret_key",
             "app_setting", "app_id", "baiduMap_key", "app_name"}) {
        EXPECT_FALSE(bundle.infoString(key).empty()) << key;
    }
    // infoString gives text whether the setting is stored as a string or as an array, so parsing
    // it again fits both.
    EXPECT_TRUE(base::parseJson(bundle.infoString("app_setting"))->is_array());
    EXPECT_TRUE(bundle.infoValue("VelmoraServices").is_object());
    EXPECT_EQ(bundle.infoValue("CFBundleURLTypes")[0]["CFBundleURLSchemes"][0], "velmora10001");
}

TEST_F(BundleTest, ShippedInfoNamesOnlyLoopbackHosts)
{
    Bundle::resetMain(VELMORA_SOURCE_DIR "/resources");
    // Every host or server the build names, at any depth, is this machine's loopback.
    std::vector<std::pair<std::string, const Json*>> pending{{"", &Bundle::main().info()}};
    size_t hosts = 0;
    // Walks nested objects with an explicit stack, treating other values as leaves. The pointers
    // lead into the main bundle's info, so the bundle must not be reset during the walk.
    while (!pending.empty()) {
        // A copy, so path and value outlive the pop and any growth of the vector below.
        auto [path, value] = pending.back();
        pending.pop_back();
        if (!value->is_object())
            continue;
        for (const auto& [key, child] : value->items()) {
            // Pushed before the key is tested, so that objects under other names are searched as
            // well.
            pending.emplace_back(path + "/" + key, &child);
            if (key.find("host") == std::string::npos && key.find("server") == std::string::npos)
                continue;
            ++hosts;
            ASSERT_TRUE(child.is_string()) << path << "/" << key;
            std::string address = child.get<std::string>();
            if (address.rfind("http://", 0) == 0)
                address.erase(0, 7);
            EXPECT_EQ(address.substr(0, address.find_first_of(":/")), "127.0.0.1") << path << "/" << key;
        }
    }
    // Without this, a walk that matched no key would pass.
    EXPECT_GT(hosts, 0u);
}

TEST_F(BundleTest, FindsResourcesWithoutTheEnvironment)
{
    // With neither a variable nor a folder given, Bundle must find one by itself. The test asks
    // only that it holds a usable Info.json, not where it lies.
    unsetenv("VELMORA_RESOURCES");
    Bundle::resetMain();
    EXPECT_TRUE(base::fileExists(Bundle::main().folder() + "/Info.json")) << Bundle::main().folder();
    EXPECT_FALSE(Bundle::main().infoString("app_kind").empty());
}

} // namespace
