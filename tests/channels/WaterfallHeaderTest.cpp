/*
 * Puts the channel header on a home screen inside a real window and navigation stack, then checks
 * its layout, texts, follow button, pinned rows and the pages it opens. SetUp registers two routes
 * whose handlers append their parameters to one list, and open() then builds a fresh header for a
 * channel id. Tests feed it records through updateWithdic and pinned posts through
 * setUpTopCellWithArray, let the layout settle, and read views back through the header's
 * accessors. The follow and name checks lean on helpers inherited from the follow-header fixture.
 */
#include "support/FollowHeaderFixture.h"

#include "channels/waterfall/LNVCollectionViewWaterfallHeader.h"

#include "models/followed/PindaoCacher.h"
#include "web/routes/PostpageRoutes.h"

#include "core/net/ApiUrl.h"
#include "core/store/PostLockedSQL.h"
#include "core/util/QLLocalizable.h"
#include "ui/Label.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace waterfall_header_test {

using namespace follow_header;

// Title colour of a pinned post that has not been opened yet.
const ui::Color kTitleDark = ui::Color::rgb(35, 35, 35);
// Title colour once the post is recorded as opened, expected both right after the tap and when the
// rows are built again later.
const ui::Color kTitleRead = ui::Color::rgb(137, 137, 137);

// A channel home as the header sees it: the screen under it, answering the edit button and the post
// page's reports.
class HomeScreen : public ui::ViewController,
                   public LNVCollectionViewWaterfallHeaderDelegate,
                   public PostViewControllerDelegate {
public:
    // The home is the root of the navigation stack, so the header is hosted by a controller whose
    // stack the tests can inspect.
    std::shared_ptr<ui::ViewController> headerHost() override { return sharedController(); }
    void editBtnClick() override { ++editClicks; }
    // A count rather than a flag, so that one tap reaching the owner twice would fail the test.
    int editClicks = 0;
};

// Builds a pinned list in the shape the header takes: pinned({{"41", "新的"}}) gives an array
// holding one object, with post_id "41" and subject "新的". Ids stay strings.
base::Json pinned(std::initializer_list<std::pair<const char*, const char*>> posts)
{
    // Starts as an explicit array, so a call without posts yields an empty array and not null; the
    // header's list is compared with such arrays.
    base::Json list = base::Json::array();
    for (const auto& [id, subject] : posts)
        list.push_back({{"post_id", id}, {"subject", subject}});
    return list;
}

// Adds the home screen and the record of opened pages to the shared follow-header fixture, which
// supplies the header, window, navigation and UI driver used below.
class WaterfallHeaderTest : public FollowHeaderTest<LNVCollectionViewWaterfallHeader> {
protected:
    void SetUp() override
    {
        FollowHeaderTest::SetUp();
        auto& router = ScreenRouter::shared();
        // Keeps the raw parameters of the post page, from which the tests read post_id and index,
        // and returns a blank controller so that the router has a screen to show.
        router.registerRoute(postpage::kPostRoute, [this](const postpage::PostPageParams& params) {
            opened.push_back(params.parameters);
            return std::make_shared<ui::ViewController>();
        });
        router.registerRoute(
            LNVCollectionViewWaterfallHeader::kFansScreen, [this](const base::Json& parameters) {
                // Goes into the same list as the post route, so a size of one proves that a tap
                // opened a single page in total, whichever of the two it was.
                opened.push_back(parameters);
                return std::make_shared<ui::ViewController>();
            });
    }

    // The header on its home, sized as an owner sizes it for `pinnedRows` rows.
    void open(const std::string& pindaoId = "12", std::size_t pinnedRows = 3)
    {
        // Each call replaces the home, stack, window and header, so a test may call open() again
        // to get a header that has had no record yet. The login state and the followed channels
        // are not touched here.
        home = std::make_shared<HomeScreen>();
        navigation = std::make_shared<ui::NavigationController>(home);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        // With the default three rows the header is 204.5 points high. The height is fixed here
        // and does not follow the list that a test sets later.
        header = std::make_shared<LNVCollectionViewWaterfallHeader>(
            ui::Rect{0, 0, 375, LNVCollectionViewWaterfallHeader::contentHeight(pinnedRows)});
        header->setDelegate(home);
        // The channel id reaches the header separately from the record: kRecord carries none, yet
        // following stores this id.
        header->setPindaoId(pindaoId);
        home->view()->addSubview(header);
        ui.settle();
    }

    // Reads the titles in row order, so a comparison catches a wrong order and leftover rows as
    // well as wrong words.
    std::vector<std::string> rowTitles() const
    {
        std::vector<std::string> titles;
        for (const auto& title : header->topTitles())
            titles.push_back(title->text());
        return titles;
    }

    std::shared_ptr<HomeScreen> home;
    // Parameters of the opened post and fans pages, oldest first. open() does not clear it.
    std::vector<base::Json> opened;
};

// Numbers come both as JSON numbers and as strings, and the header has to read either. The labels'
// names do not match the fields: userCountLabel shows post_num, postCountLabel shows today_num,
// and user_num goes to the fans row.
const base::Json kRecord = {{"kind", "电台"}, {"img_id", "777"}, {"desc", "听歌的地方"}, {"post_num", 12345},
    {"today_num", "8"}, {"user_num", 56}};

// Pins the vertical arithmetic that an owner relies on when it sizes the header before any list is
// there.
TEST_F(WaterfallHeaderTest, TheBandsEndAt109Point5OrAfterThePinnedRowsAndTheirBand)
{
    // Without rows the height is the fixed part, 109.5. With n rows it is 109.5 + 30n + 5, so one
    // row gives 144.5 and three give 204.5; the 5 is the closing band, which an empty list does
    // not get.
    EXPECT_EQ(LNVCollectionViewWaterfallHeader::contentHeight(0), 109.5);
    EXPECT_EQ(LNVCollectionViewWaterfallHeader::contentHeight(1), 144.5);
    EXPECT_EQ(LNVCollectionViewWaterfallHeader::contentHeight(3), 204.5);

    open();
    // The bands stack without gaps: the line at 69 is 0.5 high, so the fans row starts at 69.5; 35
    // points later the second band starts at 104.5, and its 5 points end at 109.5, where the
    // pinned rows begin.
    expectFrame(header->longLineView1()->frame(), {0, 69, 375, 0.5});
    expectFrame(header->channelFansBtn()->frame(), {0, 69.5, 375, 35});
    expectFrame(header->longLineView2()->frame(), {0, 104.5, 375, 5});
    expectFrame(header->focusBtn()->frame(), {315, 13, 44, 22});
    expectFrame(header->pindaoImageBtn()->frame(), {15, 10, 50, 50});

    // No pinned posts: nothing below the fans band, not even the 5-point band.
    header->setUpTopCellWithArray(base::Json::array());
    EXPECT_TRUE(header->topButtons().empty());
    EXPECT_EQ(header->topBandView(), nullptr);

    header->setUpTopCellWithArray(pinned({{"1", "一"}, {"2", "二"}, {"3", "三"}}));
    ui.settle();
    ASSERT_EQ(header->topButtons().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The tag is the row's index. topBtnClick takes that tag, so a wrong one would open
        // another row's post.
        EXPECT_EQ(header->topButtons()[i]->tag(), i);
        expectFrame(header->topButtons()[i]->frame(), {0, 109.5 + 30 * i, 375, 30});
    }
    ASSERT_NE(header->topBandView(), nullptr);
    // Three rows end at 109.5 + 90 = 199.5, and the 5-point band then ends at 204.5, exactly
    // contentHeight(3).
    expectFrame(header->topBandView()->frame(), {0, 199.5, 375, 5});
}

// Checks the look before a record, after a full one, and after a sparse one that must not keep
// values of the record before it.
TEST_F(WaterfallHeaderTest, ARecordFillsTheBlockAndTheFansRow)
{
    open();
    // Before a record: the placeholder fan count, no avatars, "已关注" on a theme-colour border.
    EXPECT_EQ(header->fansCountLabel()->text(), "(88)");
    EXPECT_TRUE(header->editBtn()->isHidden());
    EXPECT_FALSE(header->focusBtn()->isSelected());
    EXPECT_EQ(header->focusBtn()->borderColor(), kOrange);
    // The list is an empty array from the start, not null, so a reader can take its size before
    // any list was set.
    EXPECT_EQ(header->topArray(), base::Json::array());

    header->updateWithdic(kRecord);
    ui.settle();
    EXPECT_EQ(header->nameLabel()->text(), "电台");
    // 12345 passes ten thousand, so it is shown in units of 万 with one decimal: 12345 / 10000 =
    // 1.2345, written 1.2万. The 8 in the next label stays as it is.
    EXPECT_EQ(header->userCountLabel()->text(), "1.2万");
    EXPECT_EQ(header->postCountLabel()->text(), "8");
    EXPECT_EQ(header->fansLabel()->text(), "频道粉丝");
    EXPECT_EQ(header->fansCountLabel()->text(), "(56)");
    // The count follows the caption 2 points after it; both are centred in the 35-point row.
    const ui::Rect caption = header->fansLabel()->frame();
    EXPECT_EQ(caption.x(), 50);
    // The caption's width comes from measured text, so the position is compared with a tolerance
    // instead of exactly.
    EXPECT_NEAR(header->fansCountLabel()->frame().x(), caption.maxX() + 2, 1e-9);
    EXPECT_NEAR(caption.y() + caption.height() / 2, 17.5, 1e-9);
    // Centred like the labels: 12.5 + 10 / 2 = 17.5, half of the 35-point row. The frame is
    // relative to that row, not to the header.
    expectFrame(header->jiantouImageV()->frame(), {353, 12.5, 5, 10});
    EXPECT_FALSE(header->jiantouImageV()->image().isNull());

    // No name: the default one.
    header->updateWithdic({{"user_num", "3"}});
    EXPECT_EQ(header->nameLabel()->text(), "默认频道");
    // A missing field resets its label: the 1.2万 of the previous record becomes 0. A header that
    // updated just the fields present would show another channel's numbers.
    EXPECT_EQ(header->userCountLabel()->text(), "0");
    EXPECT_EQ(header->fansCountLabel()->text(), "(3)");
}

// Runs one header through several fan counts in turn, so what an earlier list left behind would
// show up in a later case.
TEST_F(WaterfallHeaderTest, FansFillTheAvatarsFromTheRightAndTheRestAreHidden)
{
    // One distinct colour per fan, so that a picture in the wrong slot cannot pass for the right
    // one.
    const ui::Color colours[] = {ui::Color::rgb(200, 0, 0), ui::Color::rgb(0, 200, 0),
        ui::Color::rgb(0, 0, 200), ui::Color::rgb(9, 9, 9), ui::Color::rgb(90, 90, 90)};
    std::vector<gfx::Image> faces;
    base::Json fans = base::Json::array();
    for (int i = 0; i < 5; ++i) {
        faces.push_back(gfx::Image::solidColor(colours[i], {8, 8}));
        // Puts each face into the image cache under the address built from the fan's id and the
        // size 40. The header has to ask for the same address, otherwise the avatar would not
        // share pixels with the stored face.
        kits::ImageCache::shared().store(faces.back(), ApiUrl::getImageUrlStrFromID(100 + i, 40), false);
        fans.push_back({{"tx_id", 100 + i}});
    }
    // The first n fans as a list. For n = 0 this is an empty array, which must hide the three
    // avatars.
    const auto first = [&](int n) {
        base::Json list = base::Json::array();
        for (int i = 0; i < n; ++i)
            list.push_back(fans[i]);
        return list;
    };

    open();
    // The list keeps its order and fills the last slots: with two fans the left avatar is hidden,
    // the middle shows fan 0 and the right fan 1. With five fans the first three are shown and the
    // rest are dropped.
    struct Case {
        int fans;
        // The fan shown in the left, middle and right avatar; -1 for a hidden one.
        int left, middle, right;
    };
    // 3 before 1: fewer fans than before must not leave the earlier channel's faces.
    const Case cases[]
        = {{1, -1, -1, 0}, {2, -1, 0, 1}, {3, 0, 1, 2}, {5, 0, 1, 2}, {1, -1, -1, 0}, {0, -1, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fans);
        header->updateWithdic({{"kind", "电台"}, {"fansList", first(c.fans)}});
        ui.settle();
        const std::pair<std::shared_ptr<ui::ImageView>, int> avatars[] = {{header->userIconLeft(), c.left},
            {header->userIconMiddle(), c.middle}, {header->userIconRight(), c.right}};
        for (const auto& slot : avatars) {
            const auto& avatar = slot.first;
            const int fan = slot.second;
            EXPECT_EQ(avatar->isHidden(), fan < 0);
            if (fan >= 0) {
                // The picture may arrive after the layout has settled, so this waits for it.
                // Sharing pixels identifies the very image stored above, not merely one of the
                // same size.
                EXPECT_TRUE(pumpUntil([&] { return avatar->image().sharesPixelsWith(faces[fan]); }));
            }
        }
    }
    // From the right: 10 points left of the arrow, then 10 points apart; round and centred.
    expectFrame(header->userIconRight()->frame(), {323, 7.5, 20, 20});
    // Counting from the arrow at 353: 353 - 10 - 20 = 323 for the right one, then 30 less for each
    // next, 293 and 263. The top is (35 - 20) / 2 = 7.5. The last case had no fans, so these
    // frames hold for hidden avatars too.
    expectFrame(header->userIconMiddle()->frame(), {293, 7.5, 20, 20});
    expectFrame(header->userIconLeft()->frame(), {263, 7.5, 20, 20});
    EXPECT_EQ(header->userIconRight()->cornerRadius(), 10);
}

// The name starts at 75 and may take 130 points, so it ends at 205; the edit button keeps 8 points
// from it and lands at 213.
TEST_F(WaterfallHeaderTest, ALongNameIsCutAndPushesTheEditButtonTo213)
{
    open();
    expectTheNameSizedAndCut({75, 13, 130, 20}, {213, 11, 30, 20});
}

// Goes through the button's states in order: visitor, member without a record, member with one.
// The order matters, because each step starts from the followed list that the step before left.
TEST_F(WaterfallHeaderTest, FollowNeedsALoginAndARecordButUnfollowNeedsNoRecord)
{
    // A visitor gets the login page and the button keeps its state.
    open();
    // A fatal failure inside the helper would only leave the helper. The wrapper stops the test
    // here instead of continuing with the wrong state.
    ASSERT_NO_FATAL_FAILURE(expectAVisitorIsAskedToLogIn(kRecord));

    logIn();
    // Stores channel 12, the default id of open(), so that the first tap below has something to
    // unfollow.
    storeFollowed({{{"id", 12}, {"kind", "drunmel_pd"}, {"title", "电台"}, {"img_id", 777}, {"desc", ""}}});

    // Without a record: the new header's "已关注" still unfollows, "关注" does nothing.
    open();
    EXPECT_EQ(header->focusBtn()->currentTitle(), "已关注");
    tap(header->focusBtn());
    expectFollowLook(false);
    EXPECT_TRUE(followedIds().empty());
    // Following needs the name and picture to store, and this header has none yet. Both the look
    // and the stored list must stay unchanged, since a button showing a follow that was not stored
    // would mislead.
    tap(header->focusBtn());
    expectFollowLook(false);
    EXPECT_TRUE(followedIds().empty());

    // With a record the follow is written with the record's name and picture.
    header->updateWithdic(kRecord);
    // The record alone does not change the button: the channel was unfollowed above, so it still
    // offers to follow.
    expectFollowLook(false);
    tap(header->focusBtn());
    expectFollowLook(true);
    // The id comes from setPindaoId, while the title and description checked next come from the
    // record's kind and desc.
    ASSERT_EQ(followedIds(), std::vector<std::string>{"12"});
    EXPECT_EQ(base::stringValue(PindaoCacher::getPindaoList()->at(0), "title"), "电台");
    EXPECT_EQ(base::stringValue(PindaoCacher::getPindaoList()->at(0), "desc"), "听歌的地方");

    // Each accepted change schedules the one upload.
    advance(30);
    // The unfollow and the follow were two changes, yet one request is expected once 30 seconds
    // have passed.
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kUpload).size() == 1; }));
}

// Sets two lists back to back without settling in between, so rows of the first must go even when
// they were never laid out.
TEST_F(WaterfallHeaderTest, EachPinnedListReplacesTheRowsAndARowOpensItsOwnPost)
{
    open();
    header->setUpTopCellWithArray(pinned({{"31", "第一"}, {"32", "第二"}, {"33", "第三"}}));
    header->setUpTopCellWithArray(pinned({{"41", "新的"}}));
    ui.settle();
    EXPECT_EQ(rowTitles(), std::vector<std::string>{"新的"});
    EXPECT_EQ(header->topArray(), pinned({{"41", "新的"}}));
    // Only this list's rows and band are left on the header.
    int rows = 0;
    // Counts buttons from 109.5 downwards. The follow button and the fans row are buttons as well,
    // but they sit higher and are left out.
    for (const auto& view : header->subviews())
        rows += std::dynamic_pointer_cast<ui::Button>(view) && view->frame().y() >= 109.5;
    EXPECT_EQ(rows, 1);
    // With one row left the band moves up to 109.5 + 30 = 139.5; a band left over from the
    // three-row list would be at 199.5.
    expectFrame(header->topBandView()->frame(), {0, 139.5, 375, 5});

    // The row that now sits where "第二" was opens nothing; the shown row opens its own post.
    EXPECT_EQ(header->viewWithTag(1), nullptr);
    tap(header->topButtons()[0]);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(base::stringValue(opened[0], "post_id"), "41");
    // The page gets the row's position along with the post id, here 0 for the single row.
    EXPECT_EQ(base::intValue(opened[0], "index"), 0);
    EXPECT_TRUE(ScreenRouter::isScreen(navigation->topViewController(), routes::kPost));
}

// Opens the first of two posts, then checks that the read mark comes from storage and not from the
// old header.
TEST_F(WaterfallHeaderTest, AnOpenedPinnedPostStaysGreyAfterARestart)
{
    open();
    const base::Json list = pinned({{"51", "看过"}, {"52", "没看"}});
    header->setUpTopCellWithArray(list);
    ui.settle();
    EXPECT_EQ(header->topTitles()[0]->textColor(), kTitleDark);
    tap(header->topButtons()[0]);
    // The colour changes on the row already shown, without the list being set again.
    EXPECT_EQ(header->topTitles()[0]->textColor(), kTitleRead);
    EXPECT_TRUE(PostLockedSQL().isExistingByPostId("51"));

    // Leaves the stored mark as the source for the grey title. The language is chosen again before
    // the new header is built.
    restartProcess();
    QLLocalizable::initUserLanguageToChinese();
    open();
    header->setUpTopCellWithArray(list);
    ASSERT_EQ(header->topButtons().size(), 2u);
    EXPECT_EQ(header->topTitles()[0]->textColor(), kTitleRead);
    EXPECT_EQ(header->topTitles()[1]->textColor(), kTitleDark);
}

TEST_F(WaterfallHeaderTest, TheFansRowOpensTheFansPageAndTheEditButtonReachesTheOwner)
{
    // An id other than the default 12, so kind_id can be right only if the header passes on its
    // own channel.
    open("77");
    tap(header->channelFansBtn());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(base::stringValue(opened[0], "kind_id"), "77");
    EXPECT_TRUE(ScreenRouter::isScreen(
        navigation->topViewController(), LNVCollectionViewWaterfallHeader::kFansScreen));

    // Goes back to the home first, because the header is covered while the fans page is on top.
    navigation->popToRootViewController(false);
    // The header starts with this button hidden, as checked before a record arrives, so it has to
    // be shown before it can be tapped.
    header->editBtn()->setHidden(false);
    ui.settle();
    tap(header->editBtn());
    EXPECT_EQ(home->editClicks, 1);
}

// Feeds values of the wrong type, size and shape. None may crash the header, give a view a frame
// that is not finite, or change the number of rows a list calls for.
TEST_F(WaterfallHeaderTest, HostileRecordsAndListsLeaveAUsableHeader)
{
    open();
    // Besides wrong types there are numbers out of reach: -1e400 as text is beyond what a double
    // holds, 1e300 fits a double but no integer type, and a count below zero makes no sense as a
    // number of posts.
    const base::Json records[] = {
        nullptr,
        "text",
        base::Json::array({1, 2}),
        {{"kind", 5}, {"fansList", "many"}, {"user_num", nullptr}, {"img_id", {{"x", 1}}}},
        {{"fansList", base::Json::array({nullptr, "a", base::Json::array(), {{"tx_id", "-1e400"}}})}},
        {{"post_num", -99999999999.0}, {"today_num", 1e300}, {"fansList", nullptr}},
    };
    for (const base::Json& record : records) {
        SCOPED_TRACE(record.dump());
        header->updateWithdic(record);
        ui.settle();
        // The edit button is placed after the name and the fan count after its caption, so a
        // broken text width would spread into these frames.
        for (const auto& view : {header->nameLabel()->frame(), header->editBtn()->frame(),
                 header->fansCountLabel()->frame(), header->userIconLeft()->frame()})
            EXPECT_TRUE(std::isfinite(view.x()) && std::isfinite(view.maxY()));
    }
    const base::Json lists[] = {
        nullptr,
        "list",
        {{"post_id", 1}},
        base::Json::array({nullptr, 7, {{"subject", base::Json::array()}, {"post_id", {{"a", 1}}}}}),
    };
    for (const base::Json& list : lists) {
        SCOPED_TRACE(list.dump());
        header->setUpTopCellWithArray(list);
        ui.settle();
        // Anything but an array gives no rows, and that includes a single post object. An array
        // gives a row per item even if the items are unusable: the last list holds three such
        // items and must show three rows.
        const std::size_t rows = list.is_array() ? list.size() : 0;
        EXPECT_EQ(header->topButtons().size(), rows);
        for (const auto& row : header->topButtons())
            header->topBtnClick(row->tag());
    }
    // A row of an item without a post id still answers a tap without marking anything read.
    EXPECT_FALSE(PostLockedSQL().isExistingByPostId(""));
}

// The follow button and the pinned badge show their words whole in every language; a pinned title
// starts after its badge.
TEST_F(WaterfallHeaderTest, TheFollowButtonAndPinnedBadgeFitTheirWordsInEveryLanguage)
{
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        // Opens after the language is set, so that the header is built with that language's words.
        open("12", 1);
        header->updateWithdic(kRecord);
        header->setUpTopCellWithArray(pinned({{"31", "第一"}}));
        ui.settle();
        expectTheFollowButtonFits();

        const auto& row = header->topButtons().at(0);
        std::shared_ptr<ui::Label> badge;
        // The row's labels are its title and its badge, so the label that is not the title is the
        // badge.
        for (const auto& view : row->subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(view);
                label && label != header->topTitles().at(0))
                badge = label;
        ASSERT_TRUE(badge);
        const auto drawn = badge->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->text, localized("置顶"));
        // The words must be drawn whole. Comparing the text alone would not prove it, since a
        // label can hold a text that it draws cut.
        EXPECT_FALSE(drawn->cut);
        EXPECT_GE(header->topTitles().at(0)->frame().x(), badge->frame().maxX() + 5);
    }
    // The language is a shared setting and is put back after the loop.
    QLLocalizable::setUserlanguage("zh-Hans");
}

// A long pinned title ends in "…" inside its row, its start shown: never cut in the middle, never
// running past the row's right edge.
TEST_F(WaterfallHeaderTest, ALongPinnedTitleEndsInAnEllipsisInsideItsRow)
{
    // Far wider than a 375-point row in one line, so it is cut in each language, however wide the
    // badge before it is.
    const std::string longTitle
        = "西山环线全记录：路线、照片、轨迹和一段走错路的经历，以及下山以后找到的那家面馆";
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        open("12", 1);
        header->setUpTopCellWithArray(pinned({{"31", longTitle.c_str()}}));
        ui.settle();
        const auto& title = header->topTitles().at(0);
        // The title's own frame is relative to its row, so its bounds are converted to the header
        // before they are compared with the header's width.
        const ui::Rect frame = title->convertRectTo(title->bounds(), header.get());
        EXPECT_LE(frame.maxX(), 375 - 15);
        const auto drawn = title->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_TRUE(drawn->cut);
        // Being cut is not enough, as a title clipped at the edge is cut too; this asks for the
        // ellipsis.
        EXPECT_TRUE(drawn->ellipsized);
        // Checks the drawn glyphs and not just the label's box: the right edge is 375 - 15 = 360,
        // with one point of tolerance for the ink.
        EXPECT_LE(title->convertRectTo(drawn->ink, header.get()).maxX(), 375 - 15 + 1);
        EXPECT_EQ(title->lineBreakMode(), gfx::LineBreakMode::TruncateTail);
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

} // namespace waterfall_header_test
