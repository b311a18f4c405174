#include "core/app/AppSettingActions.h"
#include "core/app/AppSettingDocument.h"
#include "core/app/CommunityCurrency.h"
#include "core/app/KRAppSetting.h"
#include "core/app/WebLogin.h"
#include "core/net/NetRequestAll.h"
#include "core/store/SQLDataBase.h"
#include "core/store/VersionedArchive.h"
#include "core/util/QLLocalizable.h"

#include "CoreTest.h"
#include "support/SettingsDocument.h"

#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/Singleton.h"

namespace velmora::test {
namespace {

using standin::Reply;

class SettingsRequestsTest : public CoreServiceTest {
protected:
    void SetUp() override
    {
        CoreServiceTest::SetUp();
        ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "20001"}, {"session_id", "s"}}));
    }
    // Callers compare the pointer as well as the fields: a different pointer means the value was
    // swapped, the same one that it was left alone.
    static std::shared_ptr<const KRAppSetting> setting() { return KRAppSetting::standardSetting(); }
    // The next launch of the same version: empty settings and currency cache over the same files.
    static void relaunch()
    {
        // Only memory is cleared. The settings stay empty until `updateData` reads the archive
        // again, so a case has to call it after this.
        KRAppSetting::setStandardSetting({});
        base::Singleton<CommunityCurrency>::reset();
    }

    std::optional<bool> refresh()
    {
        // Stays empty if the wait ends before the completion runs. An empty result equals neither
        // true nor false, so a missing answer fails both kinds of check.
        std::optional<bool> result;
        appsettingactions::requestJsonCompletion([&](bool ok) { result = ok; });
        pumpUntil([&] { return result.has_value(); });
        return result;
    }
};

TEST_F(SettingsRequestsTest, ARefreshAppliesOnlyTheRunTimeSubsetUntilTheNextLaunch)
{
    // The refresh is expected to switch the language to "en", so the case has to start from
    // another one for that check to mean anything.
    QLLocalizable::initUserLanguageToChinese();
    // The keys set here all have a different value in the answer below, so each check can tell the
    // launch's document from the refreshed one.
    ASSERT_TRUE(VersionedArchive::write("AppSetting",
        settingsDocument({{"themecolor", R"({"color":"#112233"})"}, {"isOpenLifePindao", "1"}, {"style", "0"},
            {"isOpenPay", "1"}, {"navigation", "[1]"}, {"tabs", R"({"tabs":[{"id":1}]})"}})));
    KRAppSetting::updateData();
    // Holding the pointer keeps the launch's value alive after the swap, to be read again at the
    // end.
    const auto launched = setting();
    const auto launchCaption = setting()->pindaoName;

    server().enqueue("app/get_app_settings",
        Reply::json(settingsDocument({{"themecolor", R"({"color":"#445566"})"}, {"isOpenLifePindao", "0"},
            {"style", "1"}, {"isOpenPay", "0"}, {"navigation", "[2]"}, {"tabs", R"({"tabs":[]})"},
            {"language", "zh-Hans|en"}, {"app_start_ad", R"({"img_id":9})"},
            {"vuo_tabs", R"({"list":[{"name":"Only","page":{"isShow":1}}]})"}})));
    ASSERT_EQ(refresh(), true);
    auto sent = server().requests("app/get_app_settings").at(0);
    EXPECT_EQ(sent.param("app_kind"), "tolvex_10001");
    EXPECT_EQ(sent.param("is_app"), "yes");

    // Applied at once.
    EXPECT_EQ(setting()->naviCellStyle, 1);
    EXPECT_FALSE(setting()->isOpenPay);
    EXPECT_EQ(setting()->languages, (std::vector<std::string>{"zh-Hans", "en"}));
    EXPECT_EQ(QLLocalizable::userLanguage(), "en");
    ASSERT_TRUE(setting()->ad.has_value());
    EXPECT_EQ(setting()->ad->imageID, "9");
    // The single entry of "vuo_tabs" takes the place of the launch's four at once. The separate
    // "tabs" key feeds `tabs`, which is held back.
    ASSERT_EQ(setting()->tabsModelArray.size(), 1u);
    // Kept until the next launch.
    EXPECT_EQ(setting()->themeColor, gfx::Color::rgb(0x11, 0x22, 0x33));
    // This flag reads inverted: "1" in the document gives false and "0" gives true. False here
    // means the launch's "1" still holds, although the answer said "0".
    EXPECT_FALSE(setting()->isOpenLifePindao);
    EXPECT_EQ(setting()->hotNaviList, base::Json::parse("[1]"));
    ASSERT_TRUE(setting()->tabs.has_value());
    EXPECT_EQ(setting()->tabs->size(), 1u);
    EXPECT_EQ(setting()->pindaoName, launchCaption);
    // Swapped whole: whoever held the launch's value still reads all of it.
    EXPECT_NE(setting(), launched);
    EXPECT_EQ(launched->naviCellStyle, 0);
    EXPECT_TRUE(launched->isOpenPay);
    EXPECT_TRUE(launched->languages.empty());
    EXPECT_FALSE(launched->ad.has_value());
    EXPECT_EQ(launched->tabsModelArray.size(), 4u);
    EXPECT_EQ(launched->themeColor, gfx::Color::rgb(0x11, 0x22, 0x33));

    relaunch();
    // No request is made after the relaunch, so the values held back until now, such as the colour
    // and the empty tab list, come from the document the refresh archived.
    KRAppSetting::updateData();
    EXPECT_EQ(setting()->themeColor, gfx::Color::rgb(0x44, 0x55, 0x66));
    EXPECT_TRUE(setting()->isOpenLifePindao);
    EXPECT_EQ(setting()->hotNaviList, base::Json::parse("[2]"));
    EXPECT_TRUE(setting()->tabs->empty());
}

TEST_F(SettingsRequestsTest, AFailedRefreshKeepsTheDocument)
{
    ASSERT_TRUE(VersionedArchive::write("AppSetting", settingsDocument({{"style", "1"}})));
    KRAppSetting::updateData();
    const auto current = setting();
    // Three kinds of failure follow: a "ret" of 0, a dropped connection and a reply with no "ret"
    // at all. Each has to complete with false.
    server().enqueue("app/get_app_settings", Reply::json({{"ret", 0}, {"list", base::Json::array()}}));
    EXPECT_EQ(refresh(), false);
    server().enqueue("app/get_app_settings", Reply::dropped());
    EXPECT_EQ(refresh(), false);
    server().enqueue("app/get_app_settings", Reply::json({{"list", base::Json::array()}}));
    EXPECT_EQ(refresh(), false);
    EXPECT_EQ(appsetting::sd_naviCellStyle(), 1);
    // The same pointer, not just equal content: a failed refresh does not swap the value at all.
    EXPECT_EQ(setting(), current);
    EXPECT_EQ(setting()->naviCellStyle, 1);
}

TEST_F(SettingsRequestsTest, RequestJsonAlsoRefreshesTheRunData)
{
    ASSERT_TRUE(VersionedArchive::write("AppSetting", settingsDocument({{"isOpenLifePindao", "1"}})));
    KRAppSetting::updateData();
    server().enqueue("app/get_app_settings", Reply::json(settingsDocument({{"isOpenLifePindao", "0"}})));
    // There is no completion to wait for, so the case watches the setting itself. An ordinary
    // refresh holds `isOpenLifePindao` back until the next launch; here it has to turn true, the
    // inverted reading of "0", without one.
    appsettingactions::requestJson();
    ASSERT_TRUE(pumpUntil([] { return KRAppSetting::standardSetting()->isOpenLifePindao; }));
}

TEST_F(SettingsRequestsTest, WebLoginPermissionFollowsTheArchivedAnswer)
{
    // With no answer archived yet, web login is not allowed.
    EXPECT_FALSE(WebLogin::isAllowLoginWithWeb());
    struct Case {
        const char* name;
        Reply reply;
        bool expected;
    } cases[] = {
        {"allowed", Reply::json({{"ret", 1}}), true},
        {"refused", Reply::json({{"ret", "0"}}), false},
        {"allowed as text", Reply::json({{"ret", "1"}, {"msg", "ok"}}), true},
        // The failure's user info is archived; it has no "ret".
        {"transport failure", Reply::text("", "text/plain", 502), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        server().enqueue("cbm/get_app_cb_info", c.reply);
        const std::string path = VersionedArchive::path("AppAllowLoginWithWeb");
        const auto before = base::readFile(path);
        WebLogin::updateAllowLoginWithWeb();
        // The call reports nothing back, so a change in the archive's bytes is the sign that the
        // answer was handled. This works only while each case archives something different from
        // the case before it; two equal answers in a row would leave the wait without a change to
        // see.
        ASSERT_TRUE(pumpUntil([&] { return base::readFile(path) != before; }));
        EXPECT_EQ(WebLogin::isAllowLoginWithWeb(), c.expected);
        EXPECT_EQ(server().requests("cbm/get_app_cb_info").at(0).param("is_app_req"), "yes");
    }
}

TEST_F(SettingsRequestsTest, CurrencyIsCachedAndTheRateIsKnownOnlyWhenUsable)
{
    // Nothing known yet: the default name, and a rate callers can tell from a real one.
    EXPECT_EQ(CommunityCurrency::getCurrencyInfo(), "积分");
    EXPECT_EQ(CommunityCurrency::getGiftRate(), -1);
    // The field itself starts at 0, so the -1 for an unknown rate comes from the getter and not
    // from the cache.
    EXPECT_EQ(CommunityCurrency::shared().GiftRate, 0);
    EXPECT_EQ(CommunityCurrency::shared().GiftName, "");

    auto update = [&](Reply reply) {
        // Without this an earlier request would end the wait below at once.
        server().clearRequests();
        server().enqueue("/wallet/currency/currency_info", std::move(reply));
        CommunityCurrency::updateCurrencyInfo();
        ASSERT_TRUE(pumpUntil([&] { return !server().requests("/wallet/currency/currency_info").empty(); }));
        // The request being seen by the server is not enough; the answer has to be handled before
        // the case reads anything.
        waitUntilIdle();
    };

    // An answer without a rate: answered as 0 but not cached, so a later answer is read.
    update(Reply::json({{"ret", 1}, {"currency_name", "星币"}}));
    auto sent = server().requests("/wallet/currency/currency_info").at(0);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.param("app_kind"), "tolvex_10001");
    EXPECT_EQ(sent.param("currency_type"), "1");
    EXPECT_EQ(CommunityCurrency::getGiftRate(), 0);
    // The default name given earlier was not cached, or it would still be the answer here. This
    // name is cached by the read, which is why the next answer's name does not show.
    EXPECT_EQ(CommunityCurrency::getCurrencyInfo(), "星币");

    update(Reply::json({{"ret", 1}, {"currency_name", "金豆"}, {"rate", "10"}}));
    // The rate came as the text "10" and is read as a number. Being usable, it is cached now,
    // unlike the 0 before it.
    EXPECT_EQ(CommunityCurrency::getGiftRate(), 10);
    // The name was cached by this process.
    EXPECT_EQ(CommunityCurrency::getCurrencyInfo(), "星币");

    // A failed request archives nothing; the cache and the archive keep answering.
    update(Reply::dropped());
    // This answer reaches the archive but not the cache: the rate stays 10 here, and the new name
    // and the 3 appear only after the relaunch.
    update(Reply::json({{"ret", 1}, {"currency_name", "铜钱"}, {"rate", 3}}));
    EXPECT_EQ(CommunityCurrency::getGiftRate(), 10);

    // The next launch reads the archive.
    relaunch();
    EXPECT_EQ(CommunityCurrency::getCurrencyInfo(), "铜钱");
    EXPECT_EQ(CommunityCurrency::getGiftRate(), 3);

    relaunch();
    // A refused answer differs from a failed request: after it the archived name and the rate of 3
    // no longer answer, and the name and rate it carries are not used either, so both getters
    // return to their defaults.
    update(Reply::json({{"ret", 0}, {"currency_name", "x"}, {"rate", 5}}));
    EXPECT_EQ(CommunityCurrency::getCurrencyInfo(), "积分");
    EXPECT_EQ(CommunityCurrency::getGiftRate(), -1);
}

TEST_F(SettingsRequestsTest, TheSampleCommunityCarriesItsLookAndCurrency)
{
    server().loadSample(VELMORA_SOURCE_DIR "/resources/sample");
    ASSERT_EQ(refresh(), true);
    // The refresh alone does not bring the sample's theme colour into force; that needs the next
    // launch.
    relaunch();
    KRAppSetting::updateData();
    std::vector<std::string> tabs;
    for (const auto& tab : setting()->tabsModelArray)
        tabs.push_back(tab.name);
    EXPECT_EQ(tabs, (std::vector<std::string>{"推荐", "频道", "广场", "发现", "我的"}));
    EXPECT_TRUE(setting()->tabsModelArray[0].isFistPage());
    EXPECT_EQ(setting()->themeColor, gfx::Color::rgb(0x2B, 0xA8, 0x4A));
    ASSERT_TRUE(setting()->ad.has_value());
    EXPECT_EQ(setting()->ad->imageID, "1001");
    EXPECT_EQ(QLLocalizable::userLanguage(), "zh-Hans");
    EXPECT_TRUE(setting()->isOpenLanguages);

    // The two answers may come in either order, so the wait covers both. Asking for the rate over
    // and over is harmless, because the -1 given before the answer arrives is not cached.
    CommunityCurrency::updateCurrencyInfo();
    WebLogin::updateAllowLoginWithWeb();
    ASSERT_TRUE(
        pumpUntil([] { return CommunityCurrency::getGiftRate() == 10 && WebLogin::isAllowLoginWithWeb(); }));
    EXPECT_EQ(CommunityCurrency::getCurrencyInfo(), "星币");
}

} // namespace
} // namespace velmora::test
