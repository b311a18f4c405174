/*
 * Drives the home of a music channel in a test window against queued server replies, checking its
 * grid, paging, order menu, edit permission, mini player and the screens it opens. A reply has to
 * be queued before the action that requests it: open() does this for the first load and pull() for
 * later pages, and both then settle. The entries live in the shared MusicManager and the loaded
 * track in the shared EWAudioStreamer, not in the controller, so the tests read results there and
 * can prepare them before a home exists.
 */
#include "audio/public/AudioScreens.h"
#include "channels/public/ChannelsScreens.h"
#include "channels/waterfall/MusicListCollectionController.h"

#include "OrderTitleCheck.h"

#include "web/routes/ComposerRoutes.h"

#include "audio/public/EWAudioStreamer.h"
#include "audio/public/FMCollectionCell.h"
#include "audio/public/MusicManager.h"
#include "channels/home/EditChannelTabViewController.h"
#include "me/public/PVHistory.h"

#include "web/routes/PostpageRoutes.h"

#include "core/app/ChannelKind.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVUrlCacher.h"
#include "core/net/NetRequest.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/HNPNavigationController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace music_home_test {

using standin::Reply;

// Action of the page loaded on opening and by later pulls; picking "最新话题" in the menu uses
// "lbbs/new_bbs_posts2" instead.
constexpr const char* kLatestReplied = "lbbs/new_bbs_posts";
constexpr const char* kHot = "lbbs/hot_bbs_posts2";

// Without `voice` the post gets one audio tag whose id is 9000 plus the post id, so post 1 plays
// audio 9001. A given `voice` replaces the whole tag text.
base::Json musicPost(long id, const std::string& voice = "")
{
    const std::string tags = voice.empty() ? "[yy:" + std::to_string(9000 + id) + ":61000]" : voice;
    return {{"post_id", id}, {"subject", "歌" + std::to_string(id)}, {"user_name", "阿木"}, {"read_num", "3"},
        {"content_simple", "听" + tags}, {"img_list", {"6003"}}};
}

// A successful page of the posts `first` … `first + count - 1`.
base::Json page(long first, long count)
{
    base::Json list = base::Json::array();
    for (long id = first; id < first + count; ++id)
        list.push_back(musicPost(id));
    return {{"ret", 1}, {"list", list}};
}

// Reads the shared list in its own order, which also tells whether a page was appended or replaced
// what was there.
std::vector<std::string> listedIds()
{
    std::vector<std::string> ids;
    for (const auto& entry : MusicManager::shareManager().dataArray())
        ids.push_back(entry->postId);
    return ids;
}

class MusicHomeTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        audio::registerScreens();
        // Takes the place of the post page: it keeps the parameters and returns a bare controller,
        // so tests can count the opened posts and look at what they were given.
        ScreenRouter::shared().registerRoute(
            postpage::kPostRoute, [this](const postpage::PostPageParams& params) {
                opened.push_back(params.parameters);
                return std::make_shared<ui::ViewController>();
            });
    }

    // The home of channel 211 in a window, its first page answered with `first`.
    void open(Reply first = Reply::json(page(1, 10)), base::Json pinned = base::Json::array(),
        base::Json pm = {{"ret", 0}})
    {
        // All four replies are queued before the controller is made, because showing it sets off
        // the requests. The default `pm` is a refusal, so the edit button stays hidden unless a
        // test passes a permission.
        server().enqueue("c/user_pm", Reply::json(pm));
        server().enqueue("lbbs/bbs_info", Reply::json({{"ret", 1}, {"kind", "民谣现场"}, {"post_num", 12}}));
        server().enqueue("lbbs/bbs_tag_post2", Reply::json({{"ret", 1}, {"list", pinned}}));
        server().enqueue(kLatestReplied, std::move(first));
        // Each call builds a new home, navigation and window, which lets a test open several in a
        // loop; the shared list and streamer are not reset here.
        home = std::make_shared<MusicListCollectionController>("211");
        navigation = std::make_shared<ui::NavigationController>(home);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        settle();
    }

    // The first pass lets the screen send its requests, the wait lets the replies arrive, and the
    // second pass lets the screen show them.
    void settle()
    {
        ui.settle();
        waitUntilIdle();
        ui.settle();
    }

    // Pulls the list down (first page) or up (next page) and lets the reply arrive.
    void pull(bool down, Reply reply, const std::string& action = kLatestReplied)
    {
        // Queued first, since beginRefreshing() starts the load that takes this reply.
        server().enqueue(action, std::move(reply));
        if (down)
            home->refreshHeader()->beginRefreshing();
        else
            home->refreshFooter()->beginRefreshing();
        settle();
    }

    std::string lastBegin(const std::string& action = kLatestReplied)
    {
        auto requests = server().requests(action);
        // With no request made, back() on the empty list would be undefined, so a marker that
        // matches no offset is returned.
        return requests.empty() ? "(none)" : requests.back().param("begin");
    }

    // A row without layout attributes gives an empty rectangle, so the comparison fails instead of
    // a null being followed.
    ui::Rect itemFrame(long row)
    {
        auto attributes
            = home->collectionView()->collectionViewLayout()->layoutAttributesForItemAtIndexPath({0, row});
        return attributes ? attributes->frame : ui::Rect{};
    }

    UIDriver ui;
    std::shared_ptr<MusicListCollectionController> home;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
    std::vector<base::Json> opened;
};

// Two columns of 138 on a 320-point screen, three of 108 on the others; the header grows 30 per
// pinned post from 112.
TEST_F(MusicHomeTest, TheGridHasTwoOrThreeColumnsUnderAHeaderSizedByThePinnedPosts)
{
    struct Case {
        double width;
        double tile;
        long columns;
        long pinned;
    };
    for (const Case& c : std::vector<Case>{{320, 138, 2, 0}, {375, 108, 3, 3}, {414, 108, 3, 1}}) {
        SCOPED_TRACE(c.width);
        // Set before open(), so that the page is built and laid out at this width.
        ui::Screen::main().setSize({c.width, 667});
        base::Json pinned = base::Json::array();
        // Pinned ids start at 100 to stay apart from the listed posts 1 to 6.
        for (long i = 0; i < c.pinned; ++i)
            pinned.push_back(musicPost(100 + i));
        open(Reply::json(page(1, 6)), pinned);
        ASSERT_EQ(home->collectionView()->numberOfItemsInSection(0), 6);
        // For width 375 with 3 pinned posts the header is 112 + 90 = 202, so the first row starts
        // at 217 and the second at 217 + 145 + 15 = 377.
        const double header = 112 + 30 * c.pinned;
        EXPECT_EQ(home->topArray().size(), static_cast<size_t>(c.pinned));
        EXPECT_EQ(
            home->referenceSizeForHeaderInSection(*home->collectionView(), 0), (gfx::Size{c.width, header}));
        EXPECT_EQ(itemFrame(0), (ui::Rect{15, header + 15, c.tile, 145}));
        // The first tile of the second row.
        EXPECT_EQ(itemFrame(c.columns).x(), 15);
        EXPECT_EQ(itemFrame(c.columns).y(), header + 15 + 145 + 15);
        // Index `columns - 1` is the last tile of the first row. Together with the tile after it,
        // this fixes the number of columns.
        EXPECT_EQ(itemFrame(c.columns - 1).y(), header + 15);
        EXPECT_EQ(home->headerView()->topButtons().size(), static_cast<size_t>(c.pinned));
    }
}

// The edit button by the member's permission on channel 211; a failed request leaves it hidden.
TEST_F(MusicHomeTest, TheEditButtonFollowsThePermission)
{
    struct Case {
        const char* name;
        base::Json reply;
        bool shown;
    };
    // Takes JSON values and not plain numbers, so that a case can give channel ids as text, as
    // numbers or mixed.
    auto ids = [](std::initializer_list<base::Json> channels) {
        base::Json list = base::Json::array();
        for (const auto& id : channels)
            list.push_back({{"kind_id", id}});
        return list;
    };
    // Channel 211 must be in the list, with two ways round it: the id "0" stands for every
    // channel, and pm 0 with an empty list also grants. With pm 0 and a list naming only channel 7
    // the button stays hidden, so pm 0 alone is not enough.
    const std::vector<Case> cases = {
        {"two channels, one this", {{"ret", 1}, {"pm", "2"}, {"kind_ids", ids({"5", 211})}}, true},
        {"only other channels", {{"ret", 1}, {"pm", "1"}, {"kind_ids", ids({5, 7})}}, false},
        {"every channel", {{"ret", 1}, {"pm", "2"}, {"kind_ids", ids({"0"})}}, true},
        {"no list", {{"ret", 1}, {"pm", "0"}, {"kind_ids", base::Json::array()}}, true},
        {"pm 0 with other channels", {{"ret", 1}, {"pm", 0}, {"kind_ids", ids({7})}}, false},
        {"negative pm", {{"ret", 1}, {"pm", "-1"}, {"kind_ids", ids({211})}}, false},
        {"refused", {{"ret", 0}, {"pm", "0"}}, false},
        // A permission value that is no number grants nothing.
        {"wrong types", {{"ret", 1}, {"pm", base::Json::array()}, {"kind_ids", "211"}}, false},
        {"no pm", {{"ret", 1}, {"kind_ids", ids({211})}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(Reply::json(page(1, 1)), base::Json::array(), c.reply);
        EXPECT_EQ(!home->headerView()->editBtn()->isHidden(), c.shown);
    }
    // One record for every music home, kept with the identity it was asked for.
    MusicListCollectionController::permissionSlot().clearForTesting();
    open(Reply::json(page(1, 1)), base::Json::array(), {{"ret", 1}, {"pm", "2"}});
    // The uid is taken from the request itself, as the record answers only for the identity it was
    // requested with.
    ASSERT_TRUE(MusicListCollectionController::permissionSlot().current(
        server().requests("c/user_pm").back().param("uid")));
    EXPECT_FALSE(MusicListCollectionController::permissionSlot().current("someone else"));
}

// Choosing "热门话题" loads its first page, replaces the list, goes back to the top and keeps the order
// button still for a second.
TEST_F(MusicHomeTest, ChoosingAnOrderLoadsItsFirstPage)
{
    open(Reply::json(page(1, 10)));
    // The footer asks from the number of entries held, 10 here, and its page is appended to make
    // 20.
    pull(false, Reply::json(page(11, 10)));
    EXPECT_EQ(lastBegin(), "10");
    ASSERT_EQ(MusicManager::shareManager().countOfModels(), 20);
    // Scrolls away from the top, since otherwise the return to it could not be seen.
    home->collectionView()->setContentOffset({0, 400});

    server().enqueue(kHot, Reply::json(page(50, 3)));
    PostManagerView menu(base::Json::array(), home);
    // The pick is handed straight to the home's callback. It carries the localized title, so the
    // text must match the current language.
    home->postManagerView(menu, QLLocalizable::localizedString("热门话题"));
    EXPECT_FALSE(home->themBtn()->isEnabled());
    EXPECT_EQ(home->themBtn()->titleLabel()->text(), "热门话题");
    settle();
    EXPECT_EQ(lastBegin(kHot), "0");
    EXPECT_EQ(listedIds(), (std::vector<std::string>{"50", "51", "52"}));
    EXPECT_EQ(home->collectionView()->contentOffset().y, -64);
    EXPECT_FALSE(home->isClickedThemeTitle());
    // 0.9 s is still inside the second and 1.1 s is past it, so the pair of checks brackets the
    // moment the button comes back.
    advance(0.9);
    EXPECT_FALSE(home->themBtn()->isEnabled());
    advance(0.2);
    EXPECT_TRUE(home->themBtn()->isEnabled());
}

// The order title shows whole in every language, the arrow after its words, also after a pick.
TEST_F(MusicHomeTest, TheOrderTitleShowsWholeWithTheArrowAfterIt)
{
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        // The language is set before open(), so the title is made in it from the start.
        QLLocalizable::setUserlanguage(language);
        open(Reply::json(page(1, 10)));
        order_title::expectTheTitleFits(*home->themBtn(), *home->iv());
        for (const char* order : {"最新话题", "热门话题"}) {
            // `order` is a char pointer; wrapping one side in std::string compares the text and
            // not the addresses.
            server().enqueue(
                order == std::string("热门话题") ? kHot : "lbbs/new_bbs_posts2", Reply::json(page(50, 3)));
            PostManagerView menu(base::Json::array(), home);
            home->postManagerView(menu, localized(order));
            settle();
            EXPECT_EQ(home->themBtn()->currentTitle(), localized(order));
            order_title::expectTheTitleFits(*home->themBtn(), *home->iv());
        }
    }
    // The language is set through a static call, so the last one of the loop could otherwise reach
    // other tests in the process.
    QLLocalizable::setUserlanguage("zh-Hans");
}

// An empty channel's mini player shows the placeholder cover and says the channel has no audio;
// previous and next take no tap and play only says so.
TEST_F(MusicHomeTest, AnEmptyChannelsMiniPlayerSaysSo)
{
    // The list is shared, so it is emptied before opening and no earlier entry can reach the
    // player.
    MusicManager::shareManager().removeAllObjects();
    open(Reply::json({{"ret", 1}, {"list", base::Json::array()}}));
    auto player = home->musicMinView();
    ASSERT_TRUE(player);
    EXPECT_EQ(MusicManager::shareManager().countOfModels(), 0);
    EXPECT_FALSE(player->Model());
    EXPECT_EQ(player->AudioNameLab()->text(), "当前频道没有音频");
    EXPECT_EQ(player->AuthorAndTimeLab()->text(), "");
    EXPECT_TRUE(player->IconImageVciew()->image());
    EXPECT_FALSE(player->LastOneAudioBt()->isEnabled());
    EXPECT_FALSE(player->NextAudioBt()->isEnabled());
    EXPECT_LT(player->PlayOrPauseBt()->alpha(), 1);
    // A step would hold the button still for a moment.
    ASSERT_TRUE(ui.tap(player->NextAudioBt()));
    ui.settle();
    EXPECT_TRUE(player->NextAudioBt()->isUserInteractionEnabled());

    // A list that fills brings the entry and the live buttons.
    pull(true, Reply::json(page(1, 3)));
    EXPECT_EQ(player->AudioNameLab()->text(), "歌1");
    EXPECT_TRUE(player->LastOneAudioBt()->isEnabled());
    EXPECT_TRUE(player->NextAudioBt()->isEnabled());
    EXPECT_EQ(player->PlayOrPauseBt()->alpha(), 1);
}

// A failed pull-down stops the header; the next load of either control asks for the first page and
// replaces the list.
TEST_F(MusicHomeTest, AFailedPullDownMakesTheNextLoadTheFirstPage)
{
    open(Reply::json(page(1, 10)));
    pull(true, Reply::json({{"ret", 0}, {"msg", "系统繁忙"}}));
    EXPECT_FALSE(home->refreshHeader()->isRefreshing());
    // The refused reply leaves the ten old entries in place; only the next successful page
    // replaces them.
    EXPECT_EQ(MusicManager::shareManager().countOfModels(), 10);
    EXPECT_TRUE(ui.findText("加载失败"));

    // This is a footer pull, yet it asks from 0 and not from 10, because the failed pull-down is
    // still owed. Once it succeeds paging is normal again, and the next footer pull asks from 2,
    // the length of the new list.
    pull(false, Reply::json(page(30, 2)));
    EXPECT_EQ(lastBegin(), "0");
    EXPECT_EQ(listedIds(), (std::vector<std::string>{"30", "31"}));
    EXPECT_FALSE(home->isPullDownRefreshing());
    pull(false, Reply::json(page(32, 1)));
    EXPECT_EQ(lastBegin(), "2");
}

// "not_have" 1 leaves the footer in its no-more-data state until a pull-down; the HUD says so for 5 s.
TEST_F(MusicHomeTest, TheLastPageKeepsTheFooterAtNoMore)
{
    open(Reply::json(page(1, 10)));
    pull(false, Reply::json({{"ret", 0}, {"not_have", 1}}));
    EXPECT_EQ(home->refreshFooter()->state(), kits::RefreshState::NoMoreData);
    EXPECT_TRUE(ui.findText("没有更多"));
    // The message has run out after 5.5 s but the footer state has not: it ends only with the
    // pull-down below.
    advance(5.5);
    settle();
    EXPECT_FALSE(ui.findText("没有更多"));
    EXPECT_EQ(home->refreshFooter()->state(), kits::RefreshState::NoMoreData);

    pull(true, Reply::json(page(1, 10)));
    EXPECT_EQ(home->refreshFooter()->state(), kits::RefreshState::Idle);
}

TEST_F(MusicHomeTest, AFailedFooterLoadSaysSoAndKeepsTheTiles)
{
    open(Reply::json(page(1, 10)));
    // The first five replies hold no usable page. The last one reports success with items that are
    // not posts, so it goes through the item parsing as well.
    const std::vector<std::pair<const char*, Reply>> replies = {
        {"refused", Reply::json({{"ret", 0}})},
        {"session error", Reply::json({{"ret", 0}, {"msg", "session_error"}})},
        {"dropped", Reply::dropped()},
        {"not JSON", Reply::text("<html>")},
        {"list of the wrong type", Reply::json({{"ret", 1}, {"list", {{"a", 1}}}})},
        {"items of the wrong type",
            Reply::json({{"ret", "1"}, {"list", {1, nullptr, "x", {{"post_id", {1}}}}}})},
    };
    for (const auto& [name, reply] : replies) {
        SCOPED_TRACE(name);
        const long before = MusicManager::shareManager().countOfModels();
        pull(false, reply);
        // The cases run on one home, one after the other, so the count is compared with the one
        // just before the pull. It may grow but must not drop.
        EXPECT_GE(MusicManager::shareManager().countOfModels(), before);
        EXPECT_FALSE(home->refreshFooter()->isRefreshing());
        // The grid takes its count from the shared list, and the two must still agree after a bad
        // reply.
        EXPECT_EQ(
            home->collectionView()->numberOfItemsInSection(0), MusicManager::shareManager().countOfModels());
    }
    EXPECT_EQ(home->refreshFooter()->titleForState(kits::RefreshState::WillRefresh), "加载失败,请检查网络");
    EXPECT_EQ(listedIds().front(), "1");
}

TEST_F(MusicHomeTest, ATimedOutPageKeepsTheTiles)
{
    open(Reply::json(page(1, 4)));
    // Shortened only after open(), so the first page loads under the usual limit.
    NetRequest::setTimeoutForTesting(2);
    Reply late = Reply::json(page(20, 4));
    // The hold keeps the reply back, so the request can end only by running out of time.
    late.hold = std::make_shared<standin::Hold>();
    server().enqueue(kLatestReplied, late);
    // Started by hand and not with pull(), whose settle() waits for idle while this reply is still
    // held.
    home->refreshFooter()->beginRefreshing();
    ui.settle();
    advance(3);
    ASSERT_TRUE(pumpUntil([&] { return !home->refreshFooter()->isRefreshing(); }));
    EXPECT_EQ(MusicManager::shareManager().countOfModels(), 4);
    // The offset stays at 4, so the next footer pull asks for the same page again.
    EXPECT_EQ(home->beginCount(), 4);
    // The limit is set through a static call, so leaving it at 2 could reach other tests in the
    // process.
    NetRequest::setTimeoutForTesting(0);
}

// Tapping a tile makes it current, starts it unless it is the loaded track (a paused one stays
// paused), and opens its post as a music post.
TEST_F(MusicHomeTest, TappingATilePlaysItAndOpensItsPost)
{
    base::Json first = page(1, 3);
    // Two audio tags in one post: the last one, 72, is the track that must be loaded, and 71 is
    // not.
    first["list"][2] = musicPost(3, "[yy:71:1000]和[yy:72:2000]");
    server().loadSample(base::Bundle::main().folder() + "/sample");
    open(Reply::json(first));
    EWAudioStreamer& streamer = EWAudioStreamer::shareManager();

    home->didSelectItemAtIndexPath(*home->collectionView(), {0, 2});
    // True as soon as the track is loaded under this address, before it sounds; that is why
    // isPlaying() is waited for separately.
    EXPECT_TRUE(streamer.isPlayingCurrentAudioWithUrl(ApiUrl::getNetFMAudioById("72")));
    ASSERT_TRUE(pumpUntil([&] { return streamer.isPlaying(); }));
    EXPECT_EQ(MusicManager::shareManager().currentIndex, 2);
    EXPECT_EQ(home->current(), 2);
    EXPECT_EQ(home->musicMinView()->AudioNameLab()->text(), "歌3");
    settle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(base::stringValue(opened[0], "post_id"), "3");
    EXPECT_TRUE(base::boolValue(opened[0], "fm_post"));

    streamer.pause();
    // Leaves the post opened by the first tap, so the second tap comes from the home on screen.
    navigation->popToRootViewController(false);
    settle();
    home->didSelectItemAtIndexPath(*home->collectionView(), {0, 2});
    // Tapping the loaded track neither restarts nor resumes it, but the post opens again, making
    // two.
    EXPECT_TRUE(streamer.isPause());
    settle();
    EXPECT_EQ(opened.size(), 2u);

    // Another tile loads its track, which plays once it is ready.
    home->didSelectItemAtIndexPath(*home->collectionView(), {0, 0});
    // Row 0 is post 1 with the default tag, so its audio is 9000 + 1.
    EXPECT_TRUE(streamer.isPlayingCurrentAudioWithUrl(ApiUrl::getNetFMAudioById("9001")));
    ASSERT_TRUE(pumpUntil([&] { return streamer.isPlaying(); }));
}

// A post of the sample's radio channel keeps its clip beside its text: its tile and the mini player
// show that clip's length.
TEST_F(MusicHomeTest, TilesShowTheLengthOfAClipBesideTheText)
{
    // Channel 103 and its posts come from the sample, so the home is built by hand; open() would
    // make channel 211 with queued replies.
    server().loadSample(base::Bundle::main().folder() + "/sample");
    home = std::make_shared<MusicListCollectionController>("103");
    navigation = std::make_shared<ui::NavigationController>(home);
    window = std::make_shared<ui::Window>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    // The list must have filled before its ids are read below.
    ASSERT_TRUE(pumpUntil([&] { return MusicManager::shareManager().countOfModels() > 0; }));
    settle();
    const std::vector<std::string> ids = listedIds();
    const auto found = std::find(ids.begin(), ids.end(), "900006");
    ASSERT_NE(found, ids.end());
    // The grid shows the shared list in order, so a position in the list is also the row of the
    // tile.
    const long row = found - ids.begin();
    auto tile = std::dynamic_pointer_cast<FMCollectionCell>(
        home->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(row, 0)));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->FmTimeLab()->text(), "4:05");

    home->didSelectItemAtIndexPath(*home->collectionView(), {0, row});
    settle();
    EXPECT_EQ(home->musicMinView()->AuthorAndTimeLab()->text(), "阿木  4:05");
}

// The list of another channel is emptied when the page comes on screen; the streamer plays on.
TEST_F(MusicHomeTest, AnotherChannelsListIsEmptiedOnAppear)
{
    MusicManager& music = MusicManager::shareManager();
    // Sets up a list that belongs to channel 103, while open() below shows channel 211.
    music.setKind("103");
    const base::Json held = page(1, 2);
    for (const auto& record : held["list"])
        music.AddMusicInfo(MusicInfo::fromPostRecord(record));
    server().loadSample(base::Bundle::main().folder() + "/sample");
    EWAudioStreamer::shareManager().setAudioMuiscWithAudioInfo(music.modelAtModel(1));
    ASSERT_TRUE(pumpUntil([&] { return EWAudioStreamer::shareManager().isPlaying(); }));
    // The first page is refused, so nothing refills the list and the count of 0 shows that it was
    // emptied.
    open(Reply::json({{"ret", 0}}));
    EXPECT_EQ(music.countOfModels(), 0);
    EXPECT_EQ(home->collectionView()->numberOfItemsInSection(0), 0);
    EXPECT_TRUE(EWAudioStreamer::shareManager().isPlaying());

    // Back on the same channel, the list and its current entry are kept.
    pull(true, Reply::json(page(1, 3)));
    // Row 1 is post 2 with audio 9002, the track already playing from the earlier list, so the tap
    // keeps it playing.
    home->didSelectItemAtIndexPath(*home->collectionView(), {0, 1});
    // Popping the post brings the home on screen again, the moment when a list of another channel
    // would be emptied.
    navigation->popToRootViewController(false);
    settle();
    EXPECT_EQ(music.countOfModels(), 3);
    EXPECT_EQ(home->musicMinView()->currentIndex, 1);
    EXPECT_TRUE(home->musicMinView()->PlayOrPauseBt()->isSelected());
}

TEST_F(MusicHomeTest, TheRightButtonOpensTheVoiceComposer)
{
    // Hides the fixture's member of the same name; this one collects the composer's parameters.
    std::vector<composer::VoicePostParams> opened;
    ScreenRouter::shared().registerRoute(
        composer::kVoicePostRoute, [&](const composer::VoicePostParams& params) {
            opened.push_back(params);
            return std::make_shared<ui::ViewController>();
        });
    open();
    home->clickedCreatePostBtn();
    settle();
    // The composer is presented inside a navigation controller of its own and not pushed, so it is
    // looked up there and then as that controller's top screen.
    auto presented
        = std::dynamic_pointer_cast<HNPNavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_TRUE(ScreenRouter::isScreen(presented->topViewController(), routes::kVoicePost));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].kindId, "211");
    EXPECT_FALSE(opened[0].channel);
}

// Opened by name, the home also tells the streamer its channel.
TEST_F(MusicHomeTest, TheRouteSetsTheStreamersChannel)
{
    channels::registerScreens();
    audio::registerScreens();
    // The id goes in as a number, and both the home and the streamer hold it as the text "211".
    auto screen = ScreenRouter::shared().make("MusicListCollectionController", {{"kind_id", 211}});
    auto music = std::dynamic_pointer_cast<MusicListCollectionController>(screen);
    ASSERT_TRUE(music);
    EXPECT_EQ(music->kind_id(), "211");
    EXPECT_EQ(EWAudioStreamer::shareManager().kind_id(), "211");
}

} // namespace music_home_test

namespace music_home_test {

// The channel record is cached under the key the opener reads, shown, and recorded as a visit; the
// edit button asks the editable record and opens the edit page as the channel's editor.
TEST_F(MusicHomeTest, TheRecordIsCachedAndTheEditButtonOpensTheEditPage)
{
    // The name checked below comes from the "lbbs/bbs_info" reply that open() queues.
    open();
    const auto cached = KRVUrlCacher().queryByUrlStr(channelRecordKey("211"));
    ASSERT_TRUE(cached);
    EXPECT_EQ(base::stringValue(*cached, "kind"), "民谣现场");
    EXPECT_EQ(home->headerView()->nameLabel()->text(), "民谣现场");
    const base::Json history = PVHistory::getPVHistors();
    ASSERT_FALSE(history.empty());
    // The visit just made stands first in the history, and its id is read as a number here.
    EXPECT_EQ(base::longLongValue(history[0], "id"), 211);
    EXPECT_EQ(base::stringValue(history[0], "title"), "民谣现场");

    // The refusal shows that the edit page opens, in mode 2, without waiting for a good record,
    // and puts the server's message after "失败：".
    server().enqueue("lbbs/get_bbs_info", Reply::json({{"ret", 0}, {"msg", "无权限"}}));
    home->editBtnClick();
    settle();
    EXPECT_EQ(server().requests("lbbs/get_bbs_info").back().param("id"), "211");
    auto page = std::dynamic_pointer_cast<EditChannelTabViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pindaoMode(), 2);
    EXPECT_TRUE(ui.findText("失败：无权限"));
}

} // namespace music_home_test
