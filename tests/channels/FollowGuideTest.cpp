/*
 * Drives the interest guide of the login flow against a scripted service, from the offer request
 * to the saved choice. A test queues a reply, opens the guide inside a navigation flow presented
 * over a plain root, then reads the tiles, the requests, the local followed record and whether the
 * root still presents something. The last test handles a tile on its own, without the guide. The
 * offer has to be queued before the screen opens, because the guide asks as it loads. Both exits,
 * skip and next, end in the same places: a GET save, local follows, one login notification and a
 * closed flow.
 */
#include "channels/follow/FollowGuideViewController.h"
#include "channels/public/ChannelsScreens.h"
#include "models/followed/PindaoCacher.h"
#include "social/public/IntreastingView.h"
#include "uikit/screens/ScreenRouter.h"

#include "support/ServiceTest.h"
#include "support/SettingsDocument.h"
#include "support/UIDriver.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "core/app/KRAppSetting.h"
#include "core/app/NotifyNames.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace velmora::test;

namespace follow_guide_test {

constexpr const char* kOffer = "pindao/get_interest_kind";
constexpr const char* kSave = "pindao/save_user_pindaolist";
constexpr const char* kKind = PindaoCacher::kPindaoFocusKind;

// Other fields derive from the id, so expected values can be worked out by hand: channel 2 has the
// picture "7002" and the text "介绍2". The picture id is text here, while the local record is
// expected to hold it as a number.
base::Json channel(long long id, bool recommended)
{
    return {{"kind_id", id}, {"bbs_kind", "频道" + std::to_string(id)}, {"img_id", std::to_string(7000 + id)},
        {"desc", "介绍" + std::to_string(id)}, {"tj_kind", recommended}};
}

// An offer of channels 1..count, the ids in `recommended` chosen in advance.
base::Json offer(int count, long long size, const std::set<long long>& recommended = {})
{
    base::Json list = base::Json::array();
    for (long long id = 1; id <= count; ++id)
        list.push_back(channel(id, recommended.contains(id)));
    // The size is passed apart from the count, so a case can make the two disagree, such as 6
    // channels with size 4.
    return {{"ret", 1}, {"size", size}, {"list", list}};
}

class FollowGuideTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        // This is the "uid" that the guide's save must carry, so it has to be stored before a
        // guide opens.
        ASSERT_TRUE(SQLDataBase::defaultManager().updateValue("20001", "phone_uid"));
        channels::registerScreens();
        // Default answer for both kinds of save, the guide's GET and the record's POST. A test
        // that needs a failing save registers its own handler over this one.
        server().on(kSave, [](const standin::Request&) { return standin::Reply::json({{"ret", 1}}); });
        window = std::make_shared<ui::Window>();
        root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // The login flow, presented over the root as the registration page is.
        flow = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        root->presentViewController(flow, false);
        // Counts the login notifications for the whole test and checks that none carries user
        // info. The guide's two exits are expected to post one, a failed offer none.
        loginStatus = base::NotificationCenter::defaultCenter().addObserver(
            NotifyNames::kUserLoginStatus, [this](const base::Notification& note) {
                ++notified;
                EXPECT_TRUE(note.userInfo.is_null());
            });
    }

    // Takes the real route through the router instead of building the guide by hand. The waits go
    // in order: the request has left, its answer has been handled, then the layout has settled, so
    // the caller can read the tiles at once.
    std::shared_ptr<FollowGuideViewController> open(standin::Reply reply)
    {
        server().enqueue(kOffer, std::move(reply));
        auto opened = ScreenRouter::shared().open(FollowGuideViewController::kIdentifier, {}, flow);
        auto guide = std::dynamic_pointer_cast<FollowGuideViewController>(opened.screen);
        EXPECT_TRUE(guide);
        EXPECT_TRUE(pumpUntil([&] { return !server().requests(kOffer).empty(); }));
        waitUntilIdle();
        ui.settle();
        return guide;
    }

    // Looks at direct subviews and keeps their order. The tests index the result by position in
    // the offer, so tiles[1] has to be channel 2; the layout test checks that match through each
    // tile's kind_id.
    static std::vector<std::shared_ptr<IntreastingView>> tiles(FollowGuideViewController& guide)
    {
        std::vector<std::shared_ptr<IntreastingView>> found;
        for (const auto& subview : guide.view()->subviews())
            if (auto tile = std::dynamic_pointer_cast<IntreastingView>(subview))
                found.push_back(tile);
        return found;
    }

    // The GET saves of the guide (the record's own upload is a POST).
    std::vector<standin::Request> saves()
    {
        std::vector<standin::Request> gets;
        for (auto& request : server().requests(kSave))
            if (request.method == "GET")
                gets.push_back(request);
        return gets;
    }

    // Waits for the guide's save and its answer; the saved "list" text.
    std::string waitForSave()
    {
        EXPECT_TRUE(pumpUntil([&] { return !saves().empty(); }));
        waitUntilIdle();
        ui.settle();
        return saves().empty() ? std::string() : saves().front().param("list");
    }

    // dump() keeps the JSON type visible: a number 2 gives 2, whereas the text "2" would come out
    // with its quotes. Comparing with plain digits therefore also proves that the record stores
    // ids as numbers.
    static std::vector<std::string> followedIds()
    {
        std::vector<std::string> ids;
        for (const auto& item : PindaoCacher::getPindaoList().value_or(base::Json::array()))
            ids.push_back(item.at("id").dump());
        return ids;
    }

    // Closing means that the root presents nothing. The flow object itself stays alive in the
    // fixture, which lets a loop present it again for its next case.
    bool flowClosed() const { return root->presentedViewController() == nullptr; }

    UIDriver ui;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::NavigationController> flow;
    base::ObserverToken loginStatus;
    int notified = 0;
};

TEST_F(FollowGuideTest, AsksWithTheAppKindAndLaysOutAtMostSizeTiles)
{
    struct Case {
        const char* name;
        int offered;
        long long size;
        size_t tiles;
    };
    // The number of tiles is the smaller of count and size, and not below zero: 3 offered with
    // size 8 gives 3, 6 with size 4 gives 4, and size -2 gives 0.
    const Case cases[] = {
        {"size above the count", 3, 8, 3},
        {"size below the count", 6, 4, 4},
        {"size 0", 3, 0, 0},
        {"negative size", 3, -2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, front() below would return the request of the first case again.
        server().clearRequests();
        auto guide = open(standin::Reply::json(offer(c.offered, c.size, {2})));
        EXPECT_EQ(
            server().requests(kOffer).front().param("app_kind"), base::Bundle::main().infoString("app_kind"));
        const auto shown = tiles(*guide);
        ASSERT_EQ(shown.size(), c.tiles);
        const double top = guide->largeLabel()->frame().maxY();
        // Two columns with 12 points at the left, between them and at the right, hence the 36. A
        // view 375 wide would give tiles of 169.5, the second column starting at 193.5.
        const double width = (guide->view()->bounds().width() - 36) / 2;
        for (size_t i = 0; i < shown.size(); ++i) {
            const ui::Rect frame = shown[i]->frame();
            EXPECT_DOUBLE_EQ(frame.origin.x, i % 2 ? 24 + width : 12);
            // The integer division turns the index into a row: tiles 2 and 3 both get row 1, 76
            // points below the label. A row is 66 high plus a gap of 10.
            EXPECT_DOUBLE_EQ(frame.origin.y, top + 76.0 * static_cast<double>(i / 2));
            EXPECT_DOUBLE_EQ(frame.width(), width);
            EXPECT_DOUBLE_EQ(frame.height(), 66);
            EXPECT_EQ(shown[i]->interest().kind_id, static_cast<long long>(i + 1));
            EXPECT_EQ(shown[i]->titleLabel()->text(), "频道" + std::to_string(i + 1));
            // Channel 2 alone was recommended, so index 1 is the one tile that starts out chosen.
            EXPECT_EQ(shown[i]->isChosen(), i == 1);
        }
        flow->popToRootViewController(false);
    }
}

TEST_F(FollowGuideTest, WithoutAnAppKindAsksNothing)
{
    base::Bundle::main().setInfoValue("app_kind", "");
    // Built and pushed directly, because open() would wait for an offer request that must not be
    // sent here. Unlike a refused offer, a missing kind leaves the flow open.
    auto guide = std::make_shared<FollowGuideViewController>();
    flow->pushViewController(guide, false);
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kOffer).empty());
    EXPECT_TRUE(tiles(*guide).empty());
    EXPECT_FALSE(flowClosed());
}

TEST_F(FollowGuideTest, SkipFollowsAndSavesTheRecommendedOnlyThenCloses)
{
    // Channels 2 and 4 are recommended. The taps below turn 2 off and 1 on, so a skip that read
    // the tiles would save 1 and 4 instead of 2 and 4.
    auto guide = open(standin::Reply::json(offer(5, 5, {2, 4})));
    auto shown = tiles(*guide);
    ASSERT_EQ(shown.size(), 5u);
    // The member's toggles do not count for skip.
    ASSERT_TRUE(ui.tap(shown[1]));
    ASSERT_TRUE(ui.tap(shown[0]));
    EXPECT_FALSE(shown[1]->isChosen());
    EXPECT_TRUE(shown[0]->isChosen());

    ui.tap(guide->skipBtn());
    const auto saved = base::parseJson(waitForSave());
    ASSERT_TRUE(saved);
    // The whole value is compared, so an extra key, a missing one or another order fails. Ids and
    // picture ids go to the service as text, while followedIds() shows the local record holding
    // numbers.
    const base::Json expected = {{"list",
        {{{"id", "2"}, {"img_id", "7002"}, {"desc", "介绍2"}, {"title", "频道2"}, {"kind", kKind}},
            {{"id", "4"}, {"img_id", "7004"}, {"desc", "介绍4"}, {"title", "频道4"}, {"kind", kKind}}}}};
    EXPECT_EQ(*saved, expected);
    EXPECT_EQ(saves().front().param("uid"), "20001");
    EXPECT_EQ(followedIds(), (std::vector<std::string>{"2", "4"}));
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(flowClosed());
}

TEST_F(FollowGuideTest, NextSavesTheChosenTilesInOrderAndTheRecordUploadsLater)
{
    // The record starts as 3, 9, with picture 1 for both. Choosing 1 and 3 appends 1, then takes 3
    // from the front and writes it again at the end, which gives 9, 1, 3. The picture 7003 checked
    // below proves that the old entry was replaced, not moved.
    ASSERT_TRUE(PindaoCacher::focusPindao("频道3", kKind, 3, 1, std::nullopt));
    ASSERT_TRUE(PindaoCacher::focusPindao("频道9", kKind, 9, 1, std::nullopt));
    auto guide = open(standin::Reply::json(offer(4, 4, {1})));
    auto shown = tiles(*guide);
    ASSERT_EQ(shown.size(), 4u);
    ASSERT_TRUE(ui.tap(shown[2]));

    ui.tap(guide->nextBtn());
    const auto saved = base::parseJson(waitForSave());
    ASSERT_TRUE(saved);
    const base::Json expected = {{"list",
        {{{"id", "1"}, {"img_id", "7001"}, {"desc", "介绍1"}, {"title", "频道1"}, {"kind", kKind}},
            {{"id", "3"}, {"img_id", "7003"}, {"desc", "介绍3"}, {"title", "频道3"}, {"kind", kKind}}}}};
    EXPECT_EQ(*saved, expected);
    // Channel 3 was followed already: written again, at the end; ids are numbers.
    EXPECT_EQ(followedIds(), (std::vector<std::string>{"9", "1", "3"}));
    const auto list = PindaoCacher::getPindaoList().value();
    EXPECT_EQ(list[2].at("img_id"), 7003);
    EXPECT_EQ(list[2].at("title"), "频道3");
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(flowClosed());

    // The local follows are changes like any other: the record goes up on its own schedule.
    EXPECT_TRUE(PindaoCacher::hasUnsentChange());
    // Drops the guide's own GET from the log, so the next request for this action can only be the
    // upload of the record, told apart by its POST.
    server().clearRequests();
    advance(PindaoCacher::kUploadDelay);
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kSave).empty(); }));
    EXPECT_EQ(server().requests(kSave).front().method, "POST");
}

TEST_F(FollowGuideTest, NextWithNothingChosenSavesAnEmptyListAndCloses)
{
    auto guide = open(standin::Reply::json(offer(2, 2, {1})));
    auto shown = tiles(*guide);
    ASSERT_EQ(shown.size(), 2u);
    // Channel 1 was recommended and so starts chosen; this tap turns it off and leaves nothing to
    // save. The request still has to go out, with an empty array instead of no list.
    ASSERT_TRUE(ui.tap(shown[0]));
    server().on(kSave, [](const standin::Request&) { return standin::Reply::dropped(); });

    ui.tap(guide->nextBtn());
    EXPECT_EQ(waitForSave(), R"({"list":[]})");
    EXPECT_TRUE(followedIds().empty());
    // A failed save is not reported: the flow closes all the same.
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(flowClosed());
}

TEST_F(FollowGuideTest, AFailedOfferClosesTheFlowWithoutFollowing)
{
    // The first two replies carry a usable list with a recommended channel. Nothing may be
    // followed from it, which shows that "ret" decides and not the presence of a list.
    const std::vector<std::pair<const char*, standin::Reply>> replies = {
        {"refused", standin::Reply::json({{"ret", 0}, {"msg", "no"}, {"list", offer(2, 2, {1})["list"]}})},
        {"no ret", standin::Reply::json({{"size", 2}, {"list", offer(2, 2, {1})["list"]}})},
        {"dropped", standin::Reply::dropped()},
        {"not JSON", standin::Reply::text("<html>", "text/html")},
    };
    for (const auto& [name, reply] : replies) {
        SCOPED_TRACE(name);
        // The case before closed the flow, so it is presented again and brought back to its root
        // before the next guide is pushed.
        if (flowClosed())
            root->presentViewController(flow, false);
        flow->popToRootViewController(false);
        auto guide = open(reply);
        EXPECT_TRUE(tiles(*guide).empty());
        EXPECT_TRUE(flowClosed());
        EXPECT_TRUE(followedIds().empty());
        EXPECT_TRUE(saves().empty());
        EXPECT_EQ(notified, 0);
    }
}

TEST_F(FollowGuideTest, HostileOffersKeepTheListsAlignedAndEntriesWhole)
{
    struct Case {
        const char* name;
        base::Json reply;
        size_t tiles;
        std::vector<std::string> skipped; // the saved ids
    };
    // Numbers written as text are taken: "1" and "5" work for ret and size, and "12abc" is read as
    // 12. Items that are no objects are dropped, while an object without an id stays and counts as
    // 0. Without a size there are no tiles, yet skip still saves channel 1, because the
    // recommended ones are not cut to the size.
    const Case cases[] = {
        {"list not an array", {{"ret", 1}, {"size", 3}, {"list", {{"a", 1}}}}, 0, {}},
        {"items of other types", {{"ret", "1"}, {"size", "5"}, {"list", {1, "x", nullptr, channel(6, true)}}},
            1, {"6"}},
        {"fields of other types",
            {{"ret", 1}, {"size", 9},
                {"list",
                    {{{"kind_id", "12abc"}, {"bbs_kind", {1, 2}}, {"img_id", {{"x", 1}}}, {"tj_kind", "1"}},
                        {{"tj_kind", 1}}}}},
            2, {"12", "0"}},
        {"no size", {{"ret", 1}, {"list", {channel(1, true)}}}, 0, {"1"}},
        // A flag is no "ret": the offer is not taken.
        {"ret as a flag", {{"ret", true}, {"size", 1}, {"list", {channel(2, true)}}}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        if (flowClosed())
            root->presentViewController(flow, false);
        auto guide = open(standin::Reply::json(c.reply));
        EXPECT_EQ(tiles(*guide).size(), c.tiles);
        // The two arrays run in parallel by index, so a bad item has to be left out of both or
        // kept in both.
        EXPECT_EQ(guide->defaultArray().size(), guide->interestsArray().size());
        // Called directly instead of tapped, since a refused offer may already have closed the
        // flow and taken the button off the screen. Even then the save goes out, with an empty
        // list.
        guide->jumpBtn();
        const auto saved = base::parseJson(waitForSave());
        ASSERT_TRUE(saved);
        std::vector<std::string> ids;
        for (const auto& entry : saved->at("list")) {
            std::set<std::string> keys;
            for (const auto& [key, value] : entry.items())
                keys.insert(key);
            // An entry has the same five keys even when the offered item lacked some of them or
            // held other types there.
            EXPECT_EQ(keys, (std::set<std::string>{"desc", "id", "img_id", "kind", "title"}));
            ids.push_back(entry.at("id").get<std::string>());
        }
        EXPECT_EQ(ids, c.skipped);
        EXPECT_TRUE(flowClosed());
    }
}

TEST_F(FollowGuideTest, TileChoiceFollowsTheThemeColour)
{
    struct Case {
        const char* name;
        std::optional<gfx::Color> theme;
        gfx::Color chosen;
    };
    // Without a theme colour the tile falls back to its own orange; with one it takes exactly that
    // colour.
    const Case cases[] = {
        {"settings without a theme", std::nullopt, gfx::Color::rgb(255, 102, 0)},
        {"a theme colour", gfx::Color::rgb(20, 120, 220), gfx::Color::rgb(20, 120, 220)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting is changed before the tile is made, so the tile meets the theme of its case
        // from the start.
        editSetting([&](KRAppSetting& s) { s.themeColor = c.theme; });
        auto tile = IntreastingView::intreastingView();
        EXPECT_EQ(tile->borderColor(), IntreastingView::unchosenColor());
        Interest recommended;
        recommended.tj_kind = true;
        // Setting the interest takes over the recommendation as the first choice, so the border
        // changes before a tap. The taps then switch it off and on again.
        tile->setInterest(recommended);
        EXPECT_EQ(tile->borderColor(), c.chosen);
        tile->tap();
        EXPECT_EQ(tile->borderColor(), gfx::Color::rgb(0xdc, 0xdd, 0xdd));
        EXPECT_FALSE(tile->isChosen());
        tile->tap();
        EXPECT_TRUE(tile->isChosen());
    }
}

} // namespace follow_guide_test
