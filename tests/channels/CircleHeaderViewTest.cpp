/*
 * Checks a channel's header: what it shows for a record, how its follow button changes the
 * followed list, and how its texts and buttons fit. Each test opens a header on a host screen and
 * usually hands it a record with updateWithdic(); taps then go through the shared fixture's
 * helpers. The followed list in PindaoCacher outlives the header, so it is filled before open(),
 * which may then be called again for another case. A change to that list is uploaded only after a
 * delay, so the upload tests move the clock and then look at the server's log.
 */
#include "support/FollowHeaderFixture.h"
#include "support/LongWordsLanguage.h"

#include "channels/home/HNPCircleHeaderView.h"

#include "models/followed/PindaoCacher.h"

#include "core/net/ApiUrl.h"

#include "base/JsonValue.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace circle_header_test {

using namespace follow_header;

// The channel home as the header sees it: the screen that shows it and answers its edit button.
class HostScreen : public ui::ViewController, public HNPCircleHeaderViewDelegate {
public:
    void editBtnClick() override { ++editClicks; }
    // Starts at zero with every open(), because each one makes a new host.
    int editClicks = 0;
};

class CircleHeaderViewTest : public follow_header::FollowHeaderTest<HNPCircleHeaderView> {
protected:
    // The header on its host's table, as a channel home shows it: 70 high across the screen.
    void open(const std::string& pindaoId = "12")
    {
        // Everything on screen is made anew, so a second call in the same test starts from a
        // header without a record, while the login and the followed list stay as they were.
        host = std::make_shared<HostScreen>();
        navigation = std::make_shared<ui::NavigationController>(host);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        header = std::make_shared<HNPCircleHeaderView>(ui::Rect{0, 0, 375, 70});
        header->delegate = host;
        header->pindaoId = pindaoId;
        host->view()->addSubview(header);
        ui.settle();
    }

    std::shared_ptr<HostScreen> host;
};

// One count is a number and the other is text, so both forms have to be read. A total of 12345 is
// shown in units of ten thousand with one decimal, as "1.2万".
const base::Json kRecord
    = {{"kind", "摄影"}, {"img_id", "777"}, {"desc", "拍照的地方"}, {"post_num", 12345}, {"today_num", "8"}};

TEST_F(CircleHeaderViewTest, ARecordFillsNameCountsPictureAndFollowState)
{
    logIn();
    storeFollowed({{{"id", 12}, {"kind", "drunmel_pd"}, {"title", "摄影"}, {"img_id", 777}, {"desc", ""}}});
    const gfx::Image picture = gfx::Image::solidColor(ui::Color::rgb(9, 9, 9), {12, 12});
    // Stored under the address for width 120 before any header opens, so the picture can come from
    // the cache. The id is a number here and text in kRecord, and both must lead to the same
    // address.
    kits::ImageCache::shared().store(picture, ApiUrl::getImageUrlStrFromID(777, 120), false);

    struct Case {
        const char* name;
        std::string pindaoId;
        base::Json record;
        const char* shownName;
        const char* total;
        const char* today;
        bool followed;
    };
    // Whether the button shows a follow depends on the channel id being in the stored list: the
    // same record is followed under 12 and not under 13. A count that is missing or not a number,
    // such as "x", is shown as "0".
    const Case cases[] = {
        {"followed", "12", kRecord, "摄影", "1.2万", "8", true},
        {"not followed", "13", kRecord, "摄影", "1.2万", "8", false},
        {"no kind, no counts", "12", {{"img_id", 777}}, "默认频道", "0", "0", true},
        {"a null kind", "13", {{"kind", nullptr}, {"post_num", "x"}}, "默认频道", "0", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.pindaoId);
        EXPECT_TRUE(header->editBtn()->isHidden());
        header->updateWithdic(c.record);
        ui.settle();
        EXPECT_EQ(header->pindaoInfoDic(), c.record);
        EXPECT_EQ(header->nameLabel()->text(), c.shownName);
        EXPECT_EQ(header->userCountLabel()->text(), c.total);
        EXPECT_EQ(header->postCountLabel()->text(), c.today);
        EXPECT_EQ(header->userCountLabel()->textColor(), kOrange);
        expectFollowLook(c.followed);
        // The record's picture at width 120; the placeholder while there is none.
        const gfx::Image expected = base::has(c.record, "img_id")
            ? picture
            : gfx::Image::named("chanel_picture_new.png").value_or(gfx::Image());
        // Stops the case if the placeholder picture could not be loaded, since a null image would
        // prove nothing in the comparison below.
        ASSERT_FALSE(expected.isNull());
        // The picture may be set after the interface has settled, so this keeps pumping until the
        // button's image shares its pixels with the expected one.
        EXPECT_TRUE(pumpUntil(
            [&] { return header->pindaoImageBtn()->currentBackgroundImage().sharesPixelsWith(expected); }));
    }
}

TEST_F(CircleHeaderViewTest, TheNameIsSizedToItsTextAndALongOneIsCut)
{
    open();
    expectFrame(header->nameLabel()->frame(), {75, 13, 130, 20});
    expectFrame(header->editBtn()->frame(), {213, 11, 30, 20});

    // The edit button stays 8 points behind the name: 75 + 130 + 8 = 213 before a record, and 80 +
    // 130 + 8 = 218 with the name moved to 80.
    expectTheNameSizedAndCut({80, 13, 130, 20}, {218, 11, 30, 20});
}

TEST_F(CircleHeaderViewTest, AVisitorIsAskedToLogInAndTheButtonKeepsItsState)
{
    open();
    expectAVisitorIsAskedToLogIn(kRecord);
}

TEST_F(CircleHeaderViewTest, FollowThenUnfollowChangesTheRecordEachTimeAndUploadsOnce)
{
    logIn();
    storeFollowed({{{"id", 5}, {"kind", "drunmel_pd"}, {"title", "别的"}, {"img_id", 1}, {"desc", ""}}});
    open();
    header->updateWithdic(kRecord);
    expectFollowLook(false);

    tapFollow();
    expectFollowLook(true);
    // A new follow goes to the end of the list, which the call to back() below relies on.
    EXPECT_EQ(followedIds(), (std::vector<std::string>{"5", "12"}));
    const base::Json followed = PindaoCacher::getPindaoList()->back();
    // The id is stored as the number 12 although the header holds it as text, while "img_id" stays
    // text and is repeated in "newImageID". The record's post_num of 12345 is not carried over.
    EXPECT_EQ(followed,
        (base::Json{{"id", 12}, {"kind", "drunmel_pd"}, {"title", "摄影"}, {"img_id", "777"},
            {"desc", "拍照的地方"}, {"top_pindao", 0}, {"newPostDesc", ""}, {"create_time", 0},
            {"unread_cnt", ""}, {"post_num", ""}, {"newImageID", "777"}}));
    EXPECT_TRUE(PindaoCacher::hasUnsentChange());

    advance(10);
    tapFollow();
    expectFollowLook(false);
    EXPECT_EQ(followedIds(), (std::vector<std::string>{"5"}));

    // One upload, 30 seconds after the first change, carrying the record as it is now.
    advance(19.9);
    // The clock is now at 10 + 19.9 = 29.9 seconds after the follow. The unfollow at 10 seconds
    // did not start the wait afresh, or the upload would be due at 40.
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kUpload).empty());
    advance(0.1);
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kUpload).empty(); }));
    // Text that cannot be parsed becomes a JSON null, which the next check turns into a failure.
    const base::Json sent = base::parseJson(server().requests(kUpload).at(0).param("list")).value_or(nullptr);
    ASSERT_TRUE(sent.is_object());
    ASSERT_EQ(sent["list"].size(), 1u);
    EXPECT_EQ(base::stringValue(sent["list"][0], "id"), "5");
    advance(120);
    waitUntilIdle();
    EXPECT_EQ(server().requests(kUpload).size(), 1u);
}

TEST_F(CircleHeaderViewTest, BeforeTheRecordATapCanUnfollowButNotFollow)
{
    logIn();
    storeFollowed({{{"id", 12}, {"kind", "drunmel_pd"}, {"title", "摄影"}, {"img_id", 777}, {"desc", ""}}});

    // Built showing "已关注": a tap unfollows without a record.
    open();
    // The button's selected state means "not followed", so an unselected button is one that shows
    // the follow.
    EXPECT_FALSE(header->focusBtn()->isSelected());
    tapFollow();
    expectFollowLook(false);
    EXPECT_TRUE(followedIds().empty());

    // Now a follow without a record does nothing.
    tapFollow();
    expectFollowLook(false);
    EXPECT_TRUE(followedIds().empty());

    advance(30);
    // Exactly one: the unfollow scheduled it, and the follow that did nothing added no other.
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kUpload).size() == 1; }));
}

TEST_F(CircleHeaderViewTest, ARefusedChangeTurnsTheButtonButSchedulesNoUpload)
{
    logIn();
    // The channel is not in the record, so the unfollow of a button that shows "已关注" is refused;
    // a follow of channel id 0 is refused too.
    for (const char* pindaoId : {"12", "0"}) {
        SCOPED_TRACE(pindaoId);
        open(pindaoId);
        // Only this case needs the record, because without one the button would still show "已关注"
        // and the tap would try to unfollow.
        if (std::string(pindaoId) == "0") {
            header->updateWithdic(kRecord);
            expectFollowLook(false);
        }
        // Read from the button, not from the list: for channel 12 the two disagree, as the button
        // shows a follow that the list does not hold.
        const bool followedBefore = !header->focusBtn()->isSelected();
        tapFollow();
        expectFollowLook(!followedBefore);
    }
    EXPECT_FALSE(PindaoCacher::hasUnsentChange());
    // Twice the 30 seconds after which an accepted change would have been uploaded.
    advance(60);
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kUpload).empty());
}

TEST_F(CircleHeaderViewTest, TheEditButtonReachesTheHost)
{
    open();
    // The button starts out hidden, so it has to be shown before it can be tapped.
    header->editBtn()->setHidden(false);
    ui.settle();
    ASSERT_TRUE(ui.tap(header->editBtn()));
    EXPECT_EQ(host->editClicks, 1);

    // A host that is gone is not called.
    header->delegate.reset();
    ASSERT_TRUE(ui.tap(header->editBtn()));
    EXPECT_EQ(host->editClicks, 1);
}

// "Following" and the other languages' words show whole: the button grows leftwards.
TEST_F(CircleHeaderViewTest, TheFollowButtonFitsItsWordsInEveryLanguage)
{
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        open();
        header->updateWithdic(kRecord);
        expectTheFollowButtonFits();
    }
    QLLocalizable::setUserlanguage("zh-Hans");
    open();
    // The right edge is at 315 + 44 = 359, 16 points from the edge of the 375 wide header.
    expectFrame(header->focusBtn()->frame(), {315, 13, 44, 22});
}

// The edit box holds its word whole, clear of its border on both sides, in every language.
TEST_F(CircleHeaderViewTest, TheEditBoxHoldsItsWordInsideItsBorder)
{
    LongWordsLanguage longWords(home() + "/long-words", {{"编辑", "Edit the channel"}});
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        open();
        header->updateWithdic(kRecord);
        header->editBtn()->setHidden(false);
        ui.settle();
        ui::Button& edit = *header->editBtn();
        const auto caption = edit.titleLabel()->drawnText();
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->text, QLLocalizable::localizedString("编辑"));
        const ui::Rect word = edit.titleLabel()->frame();
        const double border = edit.borderWidth();
        // Leaves at least one point between word and border: with a border of 1 the word may start
        // at 2 at the earliest, and the right side is held to the same gap.
        EXPECT_GE(word.minX(), border + 1);
        EXPECT_LE(word.maxX(), edit.bounds().width() - border - 1);
        // The layout check can report on other views too; only findings that mention this caption
        // fail the test.
        for (const auto& finding : ui.checkLayout())
            EXPECT_EQ(finding.describe().find(caption->text), std::string::npos) << finding.describe();
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

} // namespace circle_header_test
