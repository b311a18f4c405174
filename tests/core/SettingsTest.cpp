/*
 * Turns small settings documents into switches, colours, tabs, languages and captions, and
 * compares the results with tables of expected values. A setting can be read in three ways: by
 * functions that are handed the JSON, by the sd_ readers that take no document and use the stored
 * one, and from the KRAppSetting instance that updateData() fills. Tests of the instance therefore
 * store a document first, then call updateData(), then look at setting(). The bundle values, the
 * archive, the standard setting and the user language are shared state, so loops that depend on
 * them set them again in each round.
 */
#include "core/app/AppSettingDocument.h"
#include "core/app/DeviceId.h"
#include "core/app/KRAppSetting.h"
#include "core/app/SharingKeys.h"
#include "core/location/LastPosition.h"
#include "core/store/VersionedArchive.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"

#include "CoreTest.h"
#include "support/SettingsDocument.h"

#include "base/Bundle.h"
#include "base/Files.h"

#include <functional>

namespace velmora::test {
namespace {

class SettingsTest : public CoreTest {
protected:
    // ASSERT_TRUE leaves only this function when the write fails: the test is marked as failed,
    // but its body goes on with whatever document was there before.
    static void store(const base::Json& json) { ASSERT_TRUE(VersionedArchive::write("AppSetting", json)); }
    // Called again for each check, so that an expectation after updateData() does not look at an
    // instance fetched before it.
    static std::shared_ptr<const KRAppSetting> setting() { return KRAppSetting::standardSetting(); }
};

// The table pins two families. isOpenValidateCode and isOpenLifePindao are on when the value reads
// as zero, and off when the entry is absent. isOpenPay and its kin are off at zero and on when
// absent. "7x" reads as 7 and "abc" and null as 0, so "abc" opens the first family and closes the
// second. post_trading_auth follows the second family, except that it is off when absent.
TEST_F(SettingsTest, EverySwitchKeepsItsOwnPolarity)
{
    // The setting's value: absent, or one of these.
    const std::vector<std::pair<const char*, std::optional<base::Json>>> values
        = {{"absent", std::nullopt}, {"0", 0}, {"1", 1}, {"text 0", "0"}, {"text 1", "1"}, {"text 7x", "7x"},
            {"no number", "abc"}, {"null", nullptr}};
    struct Switch {
        const char* key;
        // Gives every row the same yes-or-no shape. The style reader returns a number, so its
        // lambda compares it with 1: "7x" is non-zero but still expected to be false there.
        std::function<bool(const base::Json&)> read;
        // Expected per value above.
        std::vector<bool> expected;
    };
    const std::vector<Switch> switches = {
        {"isOpenValidateCode", appsetting::isOpenValidateCodeWithJSON,
            {false, true, false, true, false, false, true, true}},
        {"isOpenLifePindao", appsetting::isOpenLifePindaoWithJSON,
            {false, true, false, true, false, false, true, true}},
        {"isOpenPay", appsetting::isOpenPayWithJSON, {true, false, true, false, true, true, false, false}},
        {"isOpenMoneyPay", appsetting::isOpenMoneyPayWithJSON,
            {true, false, true, false, true, true, false, false}},
        {"isOpenAnonymity", appsetting::isOpenAnonymityWithJSON,
            {true, false, true, false, true, true, false, false}},
        {"appCopyrightIdentity", [](const base::Json& json) { return appsetting::isOpenAppCopyright(json); },
            {true, false, true, false, true, true, false, false}},
        {"post_trading_auth", [](const base::Json& json) { return appsetting::isOpenPostTradingAuth(json); },
            {false, false, true, false, true, true, false, false}},
        // Only a text setting counts.
        {"language_offOn", appsetting::isOpenLanguagesWithJSON,
            {false, false, false, false, true, true, false, false}},
        {"style", [](const base::Json& json) { return appsetting::naviCellStyleWithJSON(json) == 1; },
            {false, false, true, false, true, false, false, false}},
    };
    for (const auto& s : switches) {
        // Must come before the inner loop, which indexes expected by the position in values: a row
        // that is too short would otherwise be read past its end.
        ASSERT_EQ(s.expected.size(), values.size()) << s.key;
        for (size_t i = 0; i < values.size(); ++i) {
            SCOPED_TRACE(std::string(s.key) + " / " + values[i].first);
            // "absent" builds a document without the entry, whereas "null" builds an entry whose
            // setting is null. The two must stay apart: isOpenPay is true for the first and false
            // for the second.
            base::Json json
                = values[i].second ? settingsDocument({{s.key, *values[i].second}}) : settingsDocument({});
            EXPECT_EQ(s.read(json), s.expected[i]);
        }
    }
    // The same rules hold for the stored document and the parsed instance.
    store(settingsDocument({{"isOpenValidateCode", 0}, {"isOpenPay", 0}}));
    // Parses the stored document into the instance. The two stored zeros give opposite results,
    // validate code on and pay off, and the switches that were not stored take their values for an
    // absent entry.
    KRAppSetting::updateData();
    EXPECT_TRUE(setting()->isOpenValidateCode);
    EXPECT_FALSE(setting()->isOpenPay);
    EXPECT_TRUE(setting()->isOpenMoneyPay);
    EXPECT_FALSE(setting()->isOpenLifePindao);
    EXPECT_FALSE(setting()->isOpenPostTradingAuth());
    // The sd_ readers get no JSON and must find the stored document themselves; the stored 0
    // closes pay, while anonymity, which has no entry, stays open.
    EXPECT_FALSE(appsetting::sd_isOpenPay());
    EXPECT_TRUE(appsetting::sd_isOpenAnonymity());
}

// isCreatePindaoLimitWithJSON looks beside "list", not in it, and takes 1 as number or text.
// isOpenCopyright compares text: exactly "no" closes it, and the bundle's APP_OPEN_COPYRIGHT is
// consulted only if the entry is absent. That is why "NO" and the number 0 give true although the
// bundle says "no".
TEST_F(SettingsTest, CreationLimitAndCopyrightReadTheirOwnPlaces)
{
    EXPECT_TRUE(appsetting::isCreatePindaoLimitWithJSON({{"app_status", 1}, {"list", base::Json::array()}}));
    EXPECT_TRUE(appsetting::isCreatePindaoLimitWithJSON({{"app_status", "1"}}));
    EXPECT_FALSE(appsetting::isCreatePindaoLimitWithJSON({{"app_status", 2}}));
    // "app_status" inside "list" is not the top-level one.
    EXPECT_FALSE(appsetting::isCreatePindaoLimitWithJSON(settingsDocument({{"app_status", 1}})));

    struct Case {
        const char* name;
        std::optional<base::Json> setting;
        base::Json bundle;
        bool expected;
    } cases[] = {
        {"absent, bundle no", std::nullopt, "no", false},
        {"absent, bundle missing", std::nullopt, nullptr, true},
        {"absent, bundle yes", std::nullopt, "yes", true},
        {"text no", "no", "yes", false},
        {"other text", "NO", "no", true},
        {"number", 0, "no", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in each round because the bundle outlives it: without this the "no" of the first
        // case would still decide the second, which expects true for a missing value.
        base::Bundle::main().setInfoValue("APP_OPEN_COPYRIGHT", c.bundle);
        base::Json json
            = c.setting ? settingsDocument({{"isOpenCopyright", *c.setting}}) : settingsDocument({});
        EXPECT_EQ(appsetting::isOpenCopyright(json), c.expected);
    }
}

// The setting is a text that itself holds JSON, so it is parsed a second time to reach "color".
// "#3A7BD5" is seven characters and gives red 0x3A = 58, green 0x7B = 123 and blue 0xD5 = 213.
// "3A7BD5A" also has seven characters, so a length check alone would let it through; the leading
// hash has to be tested too.
TEST_F(SettingsTest, ThemeColourTakesOnlyAHashAndSixHexDigits)
{
    struct Case {
        const char* name;
        base::Json setting;
        std::optional<gfx::Color> expected;
    } cases[] = {
        {"valid", R"({"color":"#3A7BD5"})", gfx::Color::rgb(0x3A, 0x7B, 0xD5)},
        {"lower case", R"({"color":"#3a7bd5"})", gfx::Color::rgb(0x3A, 0x7B, 0xD5)},
        {"four characters", R"({"color":"#3A7"})", std::nullopt},
        {"no hash", R"({"color":"3A7BD5A"})", std::nullopt},
        {"eight digits", R"({"color":"#FF3A7BD5"})", std::nullopt},
        {"not hex", R"({"color":"#3A7BZ5"})", std::nullopt},
        {"number", R"({"color":3})", std::nullopt},
        {"broken JSON", R"({"color":"#3A7BD5")", std::nullopt},
        {"array", R"(["#3A7BD5"])", std::nullopt},
        {"not text", base::Json{{"color", "#3A7BD5"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(appsetting::themeColorWithJSON(settingsDocument({{"themecolor", c.setting}})), c.expected);
    }
    EXPECT_EQ(appsetting::themeColorWithJSON(settingsDocument({})), std::nullopt);
}

TEST_F(SettingsTest, BrokenJsonInsideOneSettingKeepsTheDefaultOfThatSettingOnly)
{
    // The three well-formed settings are chosen to differ from their values for an absent entry:
    // pay would be true, validate code false and the style not 1. A parse that gave up at a broken
    // neighbour would therefore show. The language bytes are not valid UTF-8, yet the document
    // must still be archived and parsed.
    store(settingsDocument({
        {"themecolor", "{\"color\":"},
        {"vuo_tabs", "{\"list\":[{"},
        {"app_start_ad", "{img_id:3}"},
        {"tabs", "[[["},
        {"navigation", "{\"a\""},
        {"language", "\xff\xfe|"},
        {"style", "1"},
        {"isOpenPay", "0"},
        {"isOpenValidateCode", "0"},
    }));
    KRAppSetting::updateData();
    EXPECT_EQ(setting()->themeColor, std::nullopt);
    EXPECT_FALSE(setting()->ad.has_value());
    EXPECT_FALSE(setting()->tabs.has_value());
    EXPECT_TRUE(setting()->hotNaviList.is_null());
    // A broken "vuo_tabs" falls back to the built-in four tabs, unlike the older "tabs" setting,
    // which is left without a value. The size is asserted first because the next check indexes the
    // array.
    ASSERT_EQ(setting()->tabsModelArray.size(), 4u);
    EXPECT_EQ(setting()->tabsModelArray[0].name, "推荐");
    // The well-formed settings around them still apply.
    EXPECT_EQ(setting()->naviCellStyle, 1);
    EXPECT_FALSE(setting()->isOpenPay);
    EXPECT_TRUE(setting()->isOpenValidateCode);
}

// The search passes over entries that are not objects or whose key is not text, compares case
// exactly and stops at the first match, so a later duplicate has no effect.
TEST_F(SettingsTest, LookupTakesTheFirstEntryWithExactlyThatKey)
{
    base::Json json = {{"list",
        {1, "x", {{"key", 5}, {"setting", "number key"}}, {{"key", "Style"}, {"setting", "other case"}},
            {{"key", "style"}, {"setting", "first"}}, {{"key", "style"}, {"setting", "second"}}}}};
    const base::Json* entry = appsetting::jsonForkey("style", json);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ((*entry)["setting"], "first");
    // Here "list" is one object instead of an array of entries. This, a document that is an array
    // and a null document all give a null pointer, which callers must check before use.
    EXPECT_EQ(appsetting::jsonForkey("style", {{"list", {{"key", "style"}}}}), nullptr);
    EXPECT_EQ(appsetting::jsonForkey("style", base::Json::array()), nullptr);
    EXPECT_EQ(appsetting::jsonForkey("style", nullptr), nullptr);
}

// The text is split at "|" and the last code decides: "zh-Hans|bo" gives the list {zh-Hans, bo}
// and the language bo-CN. An unknown last code falls back to zh-Hans even if a known one precedes
// it. A setting that is not text leaves both the list empty and the current language alone.
TEST_F(SettingsTest, TheLanguageSettingImposesItsLastCodeAtLaunch)
{
    struct Case {
        const char* name;
        base::Json setting;
        std::vector<std::string> languages;
        std::string language;
    } cases[] = {
        {"Tibetan last", "zh-Hans|bo", {"zh-Hans", "bo"}, "bo-CN"},
        {"Chinese last", "bo|zh-Hans", {"bo", "zh-Hans"}, "zh-Hans"},
        {"English", "en", {"en"}, "en"},
        {"unknown code", "bo|fr", {"bo", "fr"}, "zh-Hans"},
        {"not text", 5, {}, "untouched"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KRAppSetting::setStandardSetting({});
        // A marker that no code maps to; it separates "language left alone" from "language set to
        // Chinese", which the unknown-code case expects.
        QLLocalizable::setUserlanguage("untouched");
        store(settingsDocument({{"language", c.setting}}));
        KRAppSetting::updateData();
        EXPECT_EQ(setting()->languages, c.languages);
        EXPECT_EQ(QLLocalizable::userLanguage(), c.language);
    }
}

TEST_F(SettingsTest, EachApplicationVersionStartsFromTheBundle)
{
    auto& bundle = base::Bundle::main();
    bundle.setInfoValue("app_setting", R"([{"key":"style","setting":"1"}])");
    EXPECT_FALSE(appsetting::isAppSettingFileExist());
    // The first read makes this version's archive from the bundle's list of entries.
    EXPECT_EQ(appsetting::sd_naviCellStyle(), 1);
    EXPECT_TRUE(appsetting::isAppSettingFileExist());
    // The archive name ends in CFBundleVersion, here 2.8.19.1. A changed version therefore points
    // to another file, which does not exist yet, and the next read starts from the bundle again.
    EXPECT_TRUE(base::fileExists(base::documentsFolder() + "/AppSetting1.0.02.8.192.8.19.1"));

    store(settingsDocument({{"style", "0"}, {"isOpenPay", "0"}}));
    EXPECT_EQ(appsetting::sd_naviCellStyle(), 0);

    // An update: the reply archived by the earlier version is not read.
    bundle.setInfoValue("CFBundleVersion", "2.8.19.2");
    EXPECT_FALSE(appsetting::isAppSettingFileExist());
    EXPECT_EQ(appsetting::sd_naviCellStyle(), 1);
    // The earlier archive held "0" for pay. The bundle's list has no such entry, so true proves
    // that nothing was carried over.
    EXPECT_TRUE(appsetting::sd_isOpenPay());
    EXPECT_TRUE(base::fileExists(base::documentsFolder() + "/AppSetting1.0.02.8.192.8.19.2"));

    // The IMEI file follows app_ver in the same way: created under 1.0.1, it is no longer found
    // under 1.0.2, and getImei() answers with no value instead of the old one.
    bundle.setInfoValue("app_ver", "1.0.1");
    EXPECT_FALSE(DeviceId::isImeiFileExist());
    DeviceId::createImeiFile();
    EXPECT_TRUE(DeviceId::isImeiFileExist());
    EXPECT_EQ(DeviceId::getImei(), QuilTools::getApp_Imei());
    bundle.setInfoValue("app_ver", "1.0.2");
    EXPECT_EQ(DeviceId::getImei(), std::nullopt);
}

// None of the three bundle texts is a list of entries: one is no JSON, the others are a text and a
// number. updateData() still creates the archive but leaves the instance as it was, so pay is
// false and there are not even built-in tabs. The sd_ readers differ: for them pay is open.
TEST_F(SettingsTest, WithoutADocumentTheParseKeepsEveryValue)
{
    for (const char* bundleText : {"not json", "\"text\"", "12"}) {
        SCOPED_TRACE(bundleText);
        KRAppSetting::setStandardSetting({});
        // The archive made in the previous round would otherwise be found first, and the new
        // bundle text would not be read.
        base::removeItem(VersionedArchive::path("AppSetting"));
        base::Bundle::main().setInfoValue("app_setting", bundleText);
        KRAppSetting::updateData();
        EXPECT_TRUE(appsetting::isAppSettingFileExist());
        EXPECT_TRUE(setting()->tabsModelArray.empty());
        EXPECT_FALSE(setting()->isOpenPay);
        EXPECT_TRUE(setting()->pindaoName.empty());
        // The class readers answer their values for an absent entry.
        EXPECT_TRUE(appsetting::sd_isOpenPay());
        EXPECT_EQ(appsetting::sd_pindaoName(), QLLocalizable::localizedString("频道"));
    }
}

TEST_F(SettingsTest, CaptionsComeFromTheLanguageAtLaunchAndFromTheDocumentForReaders)
{
    QLLocalizable::initUserLanguageToChinese();
    // The names cross over: app_focus_btn_name is the caption offered before following and feeds
    // unfocusName, while app_unfocus_btn_name feeds focusName. The instance ignores these and
    // takes localized strings.
    store(settingsDocument({{"app_focus_btn_name", "加入"}, {"app_unfocus_btn_name", "已加入"},
        {"app_pindao_name", "圈子"}, {"qq_appid", 1105}, {"weibo_redirecturl", "http://x/cb"}}));
    KRAppSetting::updateData();
    EXPECT_EQ(setting()->unfocusName, QLLocalizable::localizedString("关注"));
    EXPECT_EQ(setting()->focusName, QLLocalizable::localizedString("已关注"));
    EXPECT_EQ(setting()->pindaoName, QLLocalizable::localizedString("频道"));
    // Guards the comparison above, which would also pass if both sides were empty.
    EXPECT_FALSE(setting()->pindaoName.empty());
    EXPECT_EQ(appsetting::sd_unfocusName(), "加入");
    EXPECT_EQ(appsetting::sd_focusName(), "已加入");
    EXPECT_EQ(appsetting::sd_pindaoName(), "圈子");
    // Every read of the document copies the sharing keys.
    EXPECT_EQ(SharingKeys::current()->qq_appid, "1105");
    EXPECT_EQ(SharingKeys::current()->weibo_redirecturl, "http://x/cb");
    EXPECT_EQ(SharingKeys::current()->weixin_appid, std::nullopt);
}

// Coordinates are written with six decimals, so 39.9087 becomes "39.908700". The first checks need
// a position nobody has set yet and must stay ahead of the assignments, which change the shared
// object.
TEST_F(SettingsTest, RunTimeValuesStartEmpty)
{
    EXPECT_EQ(LastPosition::shared().latitudeStr(), "0.000000");
    EXPECT_EQ(LastPosition::shared().longitudeStr(), "0.000000");
    EXPECT_EQ(LastPosition::shared().address, "");
    LastPosition::shared().latitude = 39.9087;
    LastPosition::shared().longitude = 116.3975;
    EXPECT_EQ(LastPosition::shared().latitudeStr(), "39.908700");
    EXPECT_EQ(LastPosition::shared().longitudeStr(), "116.397500");
}

} // namespace
} // namespace velmora::test
