/*
 * Reads the tab layout, the earlier tabs and the start advertisement out of texts of JSON inside
 * the settings document, and checks what remains when their shape is wrong. Parsing a layout also
 * has a side effect: tabs whose address names a channel of this community are requested from the
 * service, and the replies go into KRVUrlCacher. The prefetch tests therefore save a member first,
 * prepare the server's answers, parse, and then wait for requests or alerts. A cached channel is
 * not requested again, while a failed one is tried at the next parse.
 */
#include "core/app/AppSettingDocument.h"
#include "core/app/CommunitySite.h"
#include "core/app/VuoTabsModel.h"
#include "core/location/LastPosition.h"
#include "core/net/KRVUrlCacher.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"

#include "CoreTest.h"
#include "support/SettingsDocument.h"
#include "support/UIDriver.h"

#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Window.h"

#include <functional>

#include "base/JsonValue.h"

#include <set>

namespace velmora::test {
namespace {

using standin::Reply;

std::vector<std::string> names(const std::vector<VuoTabsModel>& tabs)
{
    std::vector<std::string> result;
    for (const auto& tab : tabs)
        result.push_back(tab.name);
    return result;
}

using TabModelsTest = CoreTest;

// The built-in tabs replace a setting that is absent, not text, or not a JSON object. Once an
// object has been read its content counts, so a missing, empty or malformed "list" gives no tabs.
// In the own layout, 7 is not an entry, "Hidden" has isShow 0 and "No page" has no flag at all,
// which leaves "Me" and "Home".
TEST_F(TabModelsTest, TheBuiltInListStandsInForAMissingOrMalformedLayout)
{
    const std::vector<std::string> builtIn = {"推荐", "频道", "发现", "我的"};
    struct Case {
        const char* name;
        std::optional<base::Json> setting;
        std::vector<std::string> expected;
    } cases[] = {
        {"absent", std::nullopt, builtIn},
        {"not text", base::Json{{"list", base::Json::array()}}, builtIn},
        {"not JSON", "{\"list\":", builtIn},
        {"JSON but not an object", "[1,2]", builtIn},
        {"empty list", R"({"list":[]})", {}},
        {"no list", R"({"tabs":[]})", {}},
        {"list not an array", R"({"list":{"tab_id":0}})", {}},
        {"own layout",
            R"({"list":[7,{"tab_id":"3","imgID":"me","name":"Me","page":{"isShow":"YES","isFistPage":1}},
                {"tab_id":0,"name":"Hidden","page":{"isShow":0}},{"tab_id":1,"name":"No page"},
                {"tab_id":2,"name":"Home","page":{"isShow":"true","url":"http://x/y"}}]})",
            {"Me", "Home"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        base::Json json = c.setting ? settingsDocument({{"vuo_tabs", *c.setting}}) : settingsDocument({});
        EXPECT_EQ(names(appsetting::vuoTabsWithJSON(json)), c.expected);
    }

    auto tabs = appsetting::vuoTabsWithJSON(settingsDocument({}));
    std::vector<long> ids;
    for (const auto& tab : tabs) {
        // The built-in tabs have the ids 0 to 3 in display order, no address and no first page, so
        // a caller has to recognise them by id.
        ids.push_back(tab.tab_id);
        EXPECT_FALSE(tab.isFistPage());
        EXPECT_TRUE(tab.url.empty());
    }
    EXPECT_EQ(ids, (std::vector<long>{0, 1, 2, 3}));
    EXPECT_EQ(tabs[0].imgID, "app_0");
}

// Texts count by how they begin: "Y", "yes", "t" and "1" are true, "no", "0" and the empty text
// are false. Null and an array are false too, so a flag of an unexpected type hides a tab instead
// of showing it.
TEST_F(TabModelsTest, AnEntryReadsItsFlagsAsTruthValues)
{
    struct Case {
        base::Json value;
        bool expected;
    } cases[] = {{true, true}, {1, true}, {0, false}, {"Y", true}, {"yes", true}, {"t", true}, {"1", true},
        {"0", false}, {"no", false}, {"", false}, {nullptr, false}, {base::Json::array(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(base::toJsonString(c.value));
        VuoTabsModel model = VuoTabsModel::modelWithDic(
            {{"page", {{"isShow", c.value}, {"isFistPage", c.value}, {"isShowNewPage", c.value}}}});
        EXPECT_EQ(model.isShow(), c.expected);
        EXPECT_EQ(model.isFistPage(), c.expected);
        EXPECT_EQ(model.isShowNewPage(), c.expected);
    }
    VuoTabsModel model = VuoTabsModel::modelWithDic(
        {{"tab_id", "4x"}, {"imgID", 12}, {"name", "活动"}, {"page", {{"url", "http://a/b"}}}});
    // Wrong types are converted, not refused: "4x" gives its leading number 4, and the number 12
    // becomes the text "12". An entry without isShow is hidden.
    EXPECT_EQ(model.tab_id, 4);
    EXPECT_EQ(model.imgID, "12");
    EXPECT_EQ(model.url, "http://a/b");
    EXPECT_FALSE(model.isShow());
    EXPECT_EQ(VuoTabsModel::modelWithDic("not a dictionary").name, "");
}

// For the earlier tabs, an element that is no object is skipped, but a "tabs" value that is no
// array gives no result at all. That differs from an empty list, so callers can tell the two
// apart.
TEST_F(TabModelsTest, EarlierTabsAndTheAdvertisementNeedTheirJsonShape)
{
    auto tabs = appsetting::tabsWithJSON(settingsDocument({{"tabs",
        R"({"tabs":[{"id":"2","name":"首页","img":"a","img_s":"b","page":{"url":"u"}},"skip",{"id":3}]})"}}));
    ASSERT_TRUE(tabs.has_value());
    ASSERT_EQ(tabs->size(), 2u);
    EXPECT_EQ((*tabs)[0].ID, 2);
    EXPECT_EQ((*tabs)[0].imgNameSelected, "b");
    EXPECT_EQ((*tabs)[0].page, (base::Json{{"url", "u"}}));
    EXPECT_EQ((*tabs)[1].name, "");
    for (const base::Json& setting :
        {base::Json(R"({"tabs":{}})"), base::Json("[]"), base::Json("{"), base::Json(5)})
        EXPECT_FALSE(appsetting::tabsWithJSON(settingsDocument({{"tabs", setting}})).has_value())
            << base::toJsonString(setting);

    struct Case {
        const char* name;
        std::optional<base::Json> setting;
        std::optional<std::string> imageID;
        std::optional<std::string> url;
    } cases[] = {
        {"no picture", R"({"img_id":0})", "0", std::nullopt},
        {"text id, number url", R"({"img_id":"77","url":123})", "77", "123"},
        {"full", R"({"img_id":1001,"url":"http://site/e"})", "1001", "http://site/e"},
        {"empty object", "{}", "0", std::nullopt},
        {"array", "[1]", std::nullopt, std::nullopt},
        {"broken", "{\"img_id\":", std::nullopt, std::nullopt},
        {"not text", base::Json{{"img_id", 3}}, std::nullopt, std::nullopt},
        {"absent", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ad = appsetting::adWithJSON(
            c.setting ? settingsDocument({{"app_start_ad", *c.setting}}) : settingsDocument({}));
        // An expected imageID also says that an advertisement is expected. Any JSON object gives
        // one, with "0" as the id if none is set; a missing address stays without a value and does
        // not become an empty text.
        ASSERT_EQ(ad.has_value(), c.imageID.has_value());
        if (ad) {
            EXPECT_EQ(ad->imageID, *c.imageID);
            EXPECT_EQ(ad->urlStr, c.url);
        }
    }
}

class TabPrefetchTest : public CoreServiceTest {
protected:
    void SetUp() override
    {
        CoreServiceTest::SetUp();
        // The member must be saved before a layout is parsed, because the uid goes into the
        // requests and into the keys of the reply cache.
        ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "20001"}, {"session_id", "s"}}));
    }
    // A "vuo_tabs" document with one entry per address.
    static base::Json layout(const std::vector<std::pair<std::string, bool>>& tabs)
    {
        base::Json list = base::Json::array();
        for (const auto& [url, shown] : tabs)
            list.push_back({{"tab_id", 4}, {"name", url}, {"page", {{"url", url}, {"isShow", shown}}}});
        // The layout is turned into text first: as a plain object it would count as malformed and
        // give the built-in tabs.
        return settingsDocument({{"vuo_tabs", base::toJsonString({{"list", list}})}});
    }

    // "title:message" of every alert on screen.
    static std::vector<std::string> alerts() { return alertsOnScreen(); }
};

// Five tabs lead to two requests. The first is hidden but still fetched, and the second shows that
// "bbs" and a trailing part are accepted, giving the ids 123 and 9. The others have no id, another
// community number or another host. The hidden tab is missing from the result, so four are shown.
TEST_F(TabPrefetchTest, ChannelTabsWarmTheReplyCacheOnce)
{
    const std::string site = CommunitySite::communitySiteBase();
    // The reply repeats the requested id, so that a cached reply can later be matched with its
    // channel.
    server().on("lbbs/bbs_info", [](const standin::Request& request) {
        return Reply::json({{"ret", 1}, {"bbs", {{"id", request.param("id")}}}});
    });
    LastPosition::shared().latitude = 39.9;
    auto shown = appsetting::vuoTabsWithJSON(layout({
        {site + "app/tolvex_10001/channel/123", false},
        {site + "bbs/10001/channel/9/home", true},
        {site + "app/10001/channel/", true},
        {site + "app/99999/channel/5", true},
        {"http://elsewhere/app/10001/channel/6", true},
    }));
    EXPECT_EQ(shown.size(), 4u);
    ASSERT_TRUE(pumpUntil([&] { return server().requests("lbbs/bbs_info").size() == 2; }));
    // pumpUntil() stops as soon as there are two requests; a third would arrive only now, and the
    // count is checked again for that reason.
    waitUntilIdle();

    auto requests = server().requests("lbbs/bbs_info");
    ASSERT_EQ(requests.size(), 2u);
    // A set, because the order in which the two requests arrive is not part of the rule.
    std::set<std::string> ids;
    for (const auto& request : requests) {
        ids.insert(request.param("id"));
        EXPECT_EQ(request.param("uid"), "20001");
        EXPECT_EQ(request.param("gps_lat"), "39.900000");
        EXPECT_EQ(request.param("gps_lng"), "0.000000");
    }
    EXPECT_EQ(ids, (std::set<std::string>{"123", "9"}));
    ASSERT_TRUE(
        pumpUntil([] { return KRVUrlCacher().queryByUrlStr("lbbs/bbs_info#uid:20001#id:9").has_value(); }));
    auto cached = KRVUrlCacher().queryByUrlStr("lbbs/bbs_info#uid:20001#id:123");
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(base::stringValue((*cached)["bbs"], "id"), "123");
    EXPECT_TRUE(alerts().empty());

    // Cached channels are not asked again.
    server().clearRequests();
    // The same channel under another spelling, "10001" instead of "tolvex_10001". The cache key is
    // made of path, uid and id, not of the tab's address, so this is a hit.
    appsetting::vuoTabsWithJSON(layout({{site + "app/10001/channel/123", true}}));
    waitUntilIdle();
    EXPECT_TRUE(server().requests("lbbs/bbs_info").empty());
}

TEST_F(TabPrefetchTest, AFailedPrefetchAlertsAndIsTriedAgainNextParse)
{
    const std::string url = CommunitySite::communitySiteBase() + "app/10001/channel/44";
    // Two kinds of failure, a refusal by the service and an HTTP error, must end alike: with an
    // alert and nothing cached. The service's own msg is not shown.
    server().enqueue("lbbs/bbs_info", Reply::json({{"ret", 0}, {"msg", "no such channel"}}));
    server().enqueue("lbbs/bbs_info", Reply::text("", "text/plain", 500));
    QLLocalizable::setUserlanguage("zh-Hans");
    appsetting::vuoTabsWithJSON(layout({{url, true}}));
    ASSERT_TRUE(pumpUntil([&] { return alerts().size() == 1; }));
    appsetting::vuoTabsWithJSON(layout({{url, true}}));
    // Alerts stay on screen and add up, so the count shows that the second parse made a new
    // attempt; the alert at index 2 below is the newest.
    ASSERT_TRUE(pumpUntil([&] { return alerts().size() == 2; }));
    EXPECT_EQ(alerts()[0], "提示:频道加载失败");
    EXPECT_EQ(server().requests("lbbs/bbs_info").size(), 2u);
    // The alert speaks the member's language.
    server().enqueue("lbbs/bbs_info", Reply::text("", "text/plain", 500));
    // Changed before the third attempt, since the alert's text follows the language in force when
    // the failure is reported.
    QLLocalizable::setUserlanguage("en");
    appsetting::vuoTabsWithJSON(layout({{url, true}}));
    ASSERT_TRUE(pumpUntil([&] { return alerts().size() == 3; }));
    EXPECT_EQ(alerts()[2], "Notice:Could not load the channel");
    EXPECT_FALSE(KRVUrlCacher().queryByUrlStr("lbbs/bbs_info#uid:20001#id:44").has_value());
}

} // namespace
} // namespace velmora::test
