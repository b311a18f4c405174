/*
 * Drives the long-post composer through a real navigation stack, with a UI driver for taps and
 * text lookup and a clock that tests move by hand. The fixture presents a composer over a home
 * screen, optionally swaps in a prepared list of blocks, and hands it back. Tests then edit,
 * insert, remove or send and compare the resulting block list, captions, alerts or stored draft.
 * Block lists are flattened to short strings so a whole layout can be checked in one comparison.
 * Work the composer puts off shows up only after the clock is advanced and the driver has settled,
 * so these calls come before the checks that depend on it.
 */
#include "support/LongWordsLanguage.h"
#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "composer/longpost/LocationCell.h"
#include "composer/longpost/PostTextview.h"
#include "composer/longpost/PostingTool.h"
#include "composer/longpost/PostingViewController.h"
#include "composer/public/ComposerScreens.h"
#include "composer/tools/NewPostBoxView.h"
#include "models/channels/Pindao.h"

#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/HNPNavigationController.h"

#include "base/UserDefaults.h"
#include "gfx/Image.h"
#include "kits/MultiImagePicker.h"
#include "ui/AlertController.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

using namespace velmora::test;

namespace posting_composer {

// A picture told apart by its height.
gfx::Image picture(double height)
{
    // Width and colour are the same for every picture, so two pictures of equal height cannot be
    // told apart in a described list.
    return gfx::Image::solidColor(gfx::Color::rgb(200, 80, 40), {100, height});
}

std::shared_ptr<PostContentsModel> text(const std::string& contents)
{
    // Every call makes a new block object, so equal texts in one list are still separate blocks.
    return std::make_shared<PostContentsModel>(PostContentsModel{contents});
}

std::shared_ptr<PostingModel> pictureBlock(double height = 40)
{
    auto block = std::make_shared<PostingModel>();
    block->setPostImage(picture(height));
    return block;
}

std::shared_ptr<localAttachment> fileBlock()
{
    auto file = std::make_shared<localAttachment>();
    file->Name = "报告.pdf";
    return file;
}

// "T:<text>", "P:<picture height>" or "F" per block.
std::vector<std::string> describe(const std::vector<PostingItem>& items)
{
    // Keeps the order of the items, so the result checks position as well as content. A text block
    // whose contents are unset reads the same as an empty one, "T:", and the picture height is cut
    // to a whole number. Whatever is neither text nor picture falls through to "F", so two files
    // look alike here.
    std::vector<std::string> out;
    for (const auto& item : items) {
        if (const auto* t = std::get_if<std::shared_ptr<PostContentsModel>>(&item))
            out.push_back("T:" + (*t)->postContents.value_or(""));
        else if (const auto* p = std::get_if<std::shared_ptr<PostingModel>>(&item))
            out.push_back("P:" + std::to_string(static_cast<int>((*p)->postImage().size().height)));
        else
            out.push_back("F");
    }
    return out;
}

// Builds the navigation stack that the tests present composers on. Setup runs the base service
// setup first, then fixes the language to Chinese, because the expected captions and alerts are
// compared as Chinese strings, and registers the composer screens before any test opens one.
class PostingComposerTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        composer::registerScreens();
        home = std::make_shared<ui::ViewController>();
        nav = std::make_shared<ui::NavigationController>(home);
        window = keyWindow(nav, ui);
    }

    void logIn()
    {
        // A fatal assertion in a helper leaves only the helper. If the save fails, the test is
        // marked as failed but its body goes on running.
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
    }

    // A new-post composer as a channel home presents it, holding `blocks` when given.
    std::shared_ptr<PostingViewController> open(
        std::vector<PostingItem> blocks = {}, bool buyGift = false, long channelStatus = 0)
    {
        composer::PostingParams params;
        params.channel = std::make_shared<Pindao>();
        params.channel->pindaoId = "101";
        params.channel->name = "摄影";
        params.channel->statusValue = channelStatus;
        params.buyGiftPostChannel = buyGift;
        auto composer = std::make_shared<PostingViewController>(params);
        // The composer gets a navigation controller of its own and is presented, not pushed. That
        // is why tests close it with nav->dismissViewController and check
        // nav->presentedViewController to see whether it is gone.
        nav->presentViewController(std::make_shared<HNPNavigationController>(composer), false);
        advance(0.1);
        ui.settle();
        // An empty list means "leave the composer as it opened", which is one empty text block or
        // the content of a saved draft. It cannot be used to ask for a composer without blocks.
        if (!blocks.empty()) {
            // Writing the items directly goes around the insert and remove methods, so the table
            // and the tap recognizer must be brought up to date by hand. Without the reload the
            // table would still show the rows of the old list.
            composer->blocks().items() = std::move(blocks);
            composer->blocks().tableView()->reloadData();
            composer->blocks().refreshTapRecognizer();
            ui.settle();
        }
        return composer;
    }

    // Focuses the text block at `row` with the caret at `caret`, as a tap would.
    std::shared_ptr<ui::TextView> edit(PostingViewController& composer, long row, size_t caret = 0)
    {
        // Blocks live in section 1 of the table. The row is scrolled into view before its text
        // view is asked for, since a table keeps cells for rows on or near the screen and a far
        // row may have none.
        composer.blocks().tableView()->scrollToRow({1, row}, ui::TableViewScrollPosition::Top, false);
        ui.settle();
        auto textView = composer.blocks().textViewOfBlockForTesting(row);
        EXPECT_TRUE(textView);
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded above and null is returned for the caller to check.
        if (!textView)
            return nullptr;
        EXPECT_TRUE(textView->becomeFirstResponder());
        // Focus comes first and the caret second; the composer takes its insert row and cursor
        // position from this state, as the album test checks.
        textView->setSelectedRange({caret, 0});
        ui.settle();
        return textView;
    }

    // The outermost screen presented over the window's navigation.
    std::shared_ptr<ui::ViewController> topPresented() const
    {
        // Follows the chain of presented screens until one presents nothing. With nothing
        // presented it returns nav itself, never null, so callers cast the result to the type they
        // expect and treat a failed cast as "not shown".
        std::shared_ptr<ui::ViewController> top = nav;
        while (auto next = top->presentedViewController())
            top = next;
        return top;
    }

    // Shares its name with the ui namespace. That works because a name before :: is looked up
    // among namespaces and types only, so ui::Button still means the namespace.
    UIDriver ui;
    std::shared_ptr<ui::ViewController> home;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::Window> window;
};

TEST_F(PostingComposerTest, ANewComposerHoldsOneEmptyBlockAndTheTapFocusesItOnlyWhileItIsAlone)
{
    auto composer = open();
    EXPECT_EQ(composer->title(), "发帖");
    EXPECT_EQ(describe(composer->blocks().items()), (std::vector<std::string>{"T:"}));
    EXPECT_TRUE(ui.findText("请输入标题"));
    ASSERT_TRUE(composer->blocks().locationCell());
    EXPECT_TRUE(composer->blocks().locationCell()->isHidden());

    ASSERT_TRUE(composer->blocks().panRecognizer());
    EXPECT_TRUE(composer->blocks().panRecognizer()->enabled);
    // The tap goes to a window point instead of to the text view, so focus can only arrive through
    // the recognizer or the view found at that point.
    ui.tapAt({200, 500});
    ui.settle();
    auto first = composer->blocks().textViewOfBlockForTesting(0);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isFirstResponder());

    composer->blocks().insertPictures({picture(40)});
    // One picture turns one block into three: the text before it, the picture, and a text block
    // after it to go on typing in. With more than one block the recognizer must be off.
    EXPECT_EQ(composer->blocks().items().size(), 3u);
    EXPECT_FALSE(composer->blocks().panRecognizer()->enabled);
}

// Three album pictures A, B, C at the caret after five of ten characters: each goes in right after the
// block, so they stand reversed, and the text after the caret ends up last.
TEST_F(PostingComposerTest, AlbumPicturesGoInAtTheCaretReversedWithTheRestOfTheTextLast)
{
    auto composer = open({text("一二三四五abcde")});
    edit(*composer, 0, 5);
    // The insert point is a pair: the row of the focused block and the caret inside it. The caret
    // counts characters, not UTF-8 bytes; five Chinese characters take fifteen bytes but give 5.
    EXPECT_EQ(composer->blocks().InsertImageAtIndext(), 0);
    EXPECT_EQ(composer->blocks().CursorPosition(), 5u);

    kits::MultiImagePicker picker;
    std::vector<kits::PhotoAsset> assets;
    for (double height : {10, 20, 30})
        assets.push_back({"album:" + std::to_string(height), picture(height), picture(height)});
    // Height 10 splits the text into "一二三四五", P:10, "abcde". Height 20 then goes right after row 0
    // with an empty block behind it, pushing P:10 down, and height 30 does the same. The result is
    // 30, 20, 10 with empty text blocks between the pictures.
    composer->toolBar().imagePickerDidSelectAssets(picker, assets);
    ui.settle();
    EXPECT_EQ(describe(composer->blocks().items()),
        (std::vector<std::string>{"T:一二三四五", "P:30", "T:", "P:20", "T:", "P:10", "T:abcde"}));
    // The table must have followed the model: four text blocks and three pictures make seven rows.
    EXPECT_EQ(composer->blocks().tableView()->numberOfRowsInSection(1), 7);
}

// The insert point is a row number; after the blocks under it went, it names no text block any more.
TEST_F(PostingComposerTest, AnInsertPointThatNamesNoTextBlockPutsThePictureAndFileAtTheEnd)
{
    auto composer = open({text("甲"), pictureBlock(40), text("乙"), pictureBlock(50), text("")});
    edit(*composer, 4);
    // Takes a shared pointer out of the list before the removal, so the block stays alive while
    // its entry is erased.
    auto doomed = std::get<std::shared_ptr<PostingModel>>(composer->blocks().items()[3]);
    composer->blocks().removePicture(doomed);
    ASSERT_EQ(composer->blocks().items().size(), 3u);
    // Removing the picture at row 3 also took the empty block at row 4, leaving rows 0 to 2. The
    // stored insert row is not adjusted and still says 4, which is past the end.
    ASSERT_EQ(composer->blocks().InsertImageAtIndext(), 4);

    composer->blocks().insertPictures({picture(60)});
    // The picture was added at the end with an empty text block behind it, and the file follows
    // that block with one of its own. A list therefore still ends in text after either kind of
    // insert.
    composer->blocks().insertAttachment(fileBlock());
    EXPECT_EQ(describe(composer->blocks().items()),
        (std::vector<std::string>{"T:甲", "P:40", "T:乙", "P:60", "T:", "F", "T:"}));
}

TEST_F(PostingComposerTest, BackspaceInAnEmptyBlockFollowsTheBlockAboveOnTheVirtualClock)
{
    // One row of the table: the starting blocks, the row that has focus, the press times in
    // seconds counted from the first moment after focusing, in rising order, and the list expected
    // at the end.
    struct Case {
        const char* name;
        std::vector<PostingItem> blocks;
        long row;
        std::vector<double> pressesAt;
        std::vector<std::string> after;
    };
    // An empty block is dropped at the first press when a file or text stands above it, and the
    // file itself stays. Row 0 has nothing above it and is kept. Under a picture one press changes
    // nothing; a second one 0.2 s later removes both the picture and the empty block, while at 0.3
    // s it counts as a new first press.
    const std::vector<Case> cases = {
        {"the first block", {text(""), text("乙")}, 0, {0}, {"T:", "T:乙"}},
        {"after a file", {text("甲"), fileBlock(), text("")}, 2, {0}, {"T:甲", "F"}},
        {"after text", {text("甲"), text("")}, 1, {0}, {"T:甲"}},
        {"under a picture, once", {text("甲"), pictureBlock(), text("")}, 2, {0}, {"T:甲", "P:40", "T:"}},
        {"under a picture, twice within 0.25 s", {text("甲"), pictureBlock(), text("")}, 2, {0, 0.2},
            {"T:甲"}},
        {"under a picture, 0.3 s apart", {text("甲"), pictureBlock(), text("")}, 2, {0, 0.3},
            {"T:甲", "P:40", "T:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto composer = open(c.blocks);
        auto textView = edit(*composer, c.row);
        ASSERT_TRUE(textView);
        double now = 0;
        for (double at : c.pressesAt) {
            // Press times are absolute but the clock moves by steps, so only the difference is
            // advanced: for {0, 0.2} that is 0 and then 0.2.
            advance(at - now);
            now = at;
            textView->deleteBackward();
        }
        // Runs past the 0.25 s window before looking, so a change that came late would also be
        // seen.
        advance(0.5);
        ui.settle();
        EXPECT_EQ(describe(composer->blocks().items()), c.after);
        // Closes this round's composer so that the next round can present its own from nav.
        nav->dismissViewController(false);
        ui.settle();
    }
}

TEST_F(PostingComposerTest, RemovingAPictureTakesAnEmptyBlockBelowItButKeepsOneWithText)
{
    auto composer = open({text("甲"), pictureBlock(40), text("乙"), pictureBlock(50), text("")});
    // The block below this picture holds "乙", so it stays. The two text blocks now touch and are
    // not merged into one.
    composer->blocks().removePicture(std::get<std::shared_ptr<PostingModel>>(composer->blocks().items()[1]));
    EXPECT_EQ(describe(composer->blocks().items()), (std::vector<std::string>{"T:甲", "T:乙", "P:50", "T:"}));
    // The indexes have moved up by one, so the second picture, first at 3, is now at 2. The empty
    // block below it goes with it.
    composer->blocks().removePicture(std::get<std::shared_ptr<PostingModel>>(composer->blocks().items()[2]));
    EXPECT_EQ(describe(composer->blocks().items()), (std::vector<std::string>{"T:甲", "T:乙"}));
}

TEST_F(PostingComposerTest, ThePlaceRowShowsAChosenPlaceOutsidePaidChannels)
{
    for (bool paid : {false, true}) {
        SCOPED_TRACE(paid ? "paid channel" : "free channel");
        auto composer = open({}, paid);
        SelectLocationTVC picker;
        // Calls the delegate method directly, with a picker that is never shown, in place of
        // choosing a place on screen.
        composer->placePart().selectLocationTVC(picker, std::string("西湖文化广场"));
        ui.settle();
        auto row = composer->blocks().locationCell();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->LocationLab()->text(), "西湖文化广场");
        EXPECT_EQ(row->isHidden(), paid);
        // The place is stored and written into the row in both kinds of channel; a paid channel
        // differs only in that the row stays hidden.
        EXPECT_EQ(composer->location(), std::optional<std::string>("西湖文化广场"));
        nav->dismissViewController(false);
        ui.settle();
    }
}

TEST_F(PostingComposerTest, TheSendCaptionFollowsTheModeThePaidFlagsAndPostTrading)
{
    struct Case {
        bool editing, gift, money, trading;
        const char* caption;
    };
    // In these rows the gift flag decides first and gives "下一步" whatever editing says. A money
    // channel gives "下一步" without trading and "发表" with it, even when editing. With neither flag,
    // editing alone chooses between "更新" and "发表".
    const Case cases[] = {
        {false, false, false, false, "发表"},
        {true, false, false, false, "更新"},
        {false, true, false, false, "下一步"},
        {true, true, false, false, "下一步"},
        {false, false, true, false, "下一步"},
        {true, false, true, false, "下一步"},
        {false, false, true, true, "发表"},
        {true, false, true, true, "发表"},
        // Post trading speaks only for money channels.
        {false, true, false, true, "下一步"},
        {true, false, false, true, "更新"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + (c.editing ? " edit" : " new") + (c.gift ? " gift" : "")
            + (c.money ? " money" : "") + (c.trading ? " trading" : ""));
        EXPECT_EQ(PostingViewController::sendCaption(c.editing, c.gift, c.money, c.trading), c.caption);
    }
    // On screen: a gift channel's composer asks for the next step and hides anonymity and place.
    auto composer = open({}, true);
    // The bar item wraps a custom view, so the button has to be cast out of it before its caption
    // can be read.
    auto button = std::dynamic_pointer_cast<ui::Button>(composer->sendBarBtn()->customView);
    ASSERT_TRUE(button);
    EXPECT_EQ(ui.textOf(*button), "下一步");
    EXPECT_TRUE(composer->boxView()->anonymousBt->isHidden());
    EXPECT_TRUE(composer->boxView()->addressBt->isHidden());
}

// The send button was cut at its 50 points in Tibetan: it widens to its caption in every language.
TEST_F(PostingComposerTest, TheSendCaptionShowsWholeInEveryLanguage)
{
    // Supplies a made-up language with captions much longer than the Chinese ones, to force the
    // button past its minimum width.
    LongWordsLanguage longWords(
        ServiceTest::home() + "/long-words", {{"发表", "Publish it now"}, {"下一步", "Go on to the price"}});
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        QLLocalizable::setUserlanguage(language);
        for (const bool gift : {false, true}) {
            SCOPED_TRACE(std::string(language) + (gift ? " gift" : ""));
            auto composer = open({}, gift);
            auto button = std::dynamic_pointer_cast<ui::Button>(composer->sendBarBtn()->customView);
            ASSERT_TRUE(button);
            const auto drawn = button->titleLabel()->drawnText();
            ASSERT_TRUE(drawn);
            // Translations are looked up by the Chinese source string, so the same key serves for
            // each language in the loop.
            EXPECT_EQ(drawn->text, QLLocalizable::localizedString(gift ? "下一步" : "发表"));
            EXPECT_FALSE(drawn->cut) << drawn->text;
            EXPECT_GE(button->frame().width(), 50);
            nav->dismissViewController(false);
            ui.settle();
        }
    }
    // The loop leaves its last language set, so Chinese is put back at the end.
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(PostingComposerTest, AnonymityFlipsInAFreeChannelAndIsRefusedInAPaidOne)
{
    for (bool paid : {false, true}) {
        SCOPED_TRACE(paid ? "paid channel" : "free channel");
        auto composer = open({}, paid);
        auto button = ui::Button::make(ui::ButtonType::Custom, {});
        composer->toolBar().AnonymousPosting(*button);
        // The composer remembers the button passed to it, even though this one was never placed in
        // its view.
        EXPECT_EQ(composer->AnonymousBt(), button);
        EXPECT_EQ(button->isSelected(), !paid);
        EXPECT_EQ(static_cast<bool>(ui.findText("该频道下禁止匿名发帖")), paid);
        composer->toolBar().AnonymousPosting(*button);
        // In a free channel the second call turns the selection back off; in a paid one the button
        // was never selected and still is not.
        EXPECT_FALSE(button->isSelected());
        nav->dismissViewController(false);
        advance(3);
        ui.settle();
    }
}

TEST_F(PostingComposerTest, TheAlbumAllowsUpToFiftyPicturesInAll)
{
    // The picker allows the smaller of 9 and the room left under 50: with 41 pictures that is 9,
    // with 45 it is 5, and with 50 nothing is left, so a message appears instead of the picker.
    for (auto [count, limit] : std::vector<std::pair<size_t, size_t>>{{41, 9}, {45, 5}, {50, 0}}) {
        SCOPED_TRACE(count);
        std::vector<PostingItem> blocks{text("")};
        // Alternates pictures and empty texts as real inserts do. Text blocks do not count towards
        // the limit: 45 pictures stand among 46 text blocks and still leave room for 5.
        for (size_t i = 0; i < count; ++i) {
            blocks.push_back(pictureBlock(4));
            blocks.push_back(text(""));
        }
        auto composer = open(blocks);
        composer->toolBar().JumpIntoThePhoto();
        advance(0.5);
        ui.settle();
        auto frame = std::dynamic_pointer_cast<ui::NavigationController>(topPresented());
        // The picker sits inside a navigation controller of its own. When none was opened, the
        // topmost screen is the composer's, and the cast to the picker gives null.
        auto picker
            = frame ? std::dynamic_pointer_cast<kits::MultiImagePicker>(frame->topViewController()) : nullptr;
        if (limit == 0) {
            EXPECT_FALSE(picker);
            EXPECT_TRUE(ui.findText("最多可上传50张图片"));
        } else {
            ASSERT_TRUE(picker);
            EXPECT_EQ(picker->maximumNumberOfSelection, limit);
            // The picker is closed first, then the composer beneath it.
            frame->dismissViewController(false);
        }
        nav->dismissViewController(false);
        advance(3);
        ui.settle();
    }
}

TEST_F(PostingComposerTest, AMemberBelowZeroConfirmsAPostIntoACertificationChannel)
{
    // Without a login, sending would stop at the login alert and never reach the confirmation.
    logIn();
    for (long permission : {-1L, 0L}) {
        SCOPED_TRACE(permission);
        base::UserDefaults::standard().setInteger("userPm", permission);
        auto composer = open({text("申请")}, false, 128);
        composer->sendPost();
        advance(0.5);
        ui.settle();
        auto alert = std::dynamic_pointer_cast<ui::AlertController>(topPresented());
        // The two values stand on either side of the boundary: -1 asks for confirmation, 0 does
        // not.
        EXPECT_EQ(static_cast<bool>(alert), permission < 0);
        if (alert) {
            EXPECT_EQ(alert->title(), "提示");
            EXPECT_EQ(alert->message(), "提交后申请将不可修改!");
            // Fatal, because the lines below index into the actions.
            ASSERT_EQ(alert->actions().size(), 2u);
            EXPECT_EQ(alert->actions()[0]->title, "确认");
            EXPECT_EQ(alert->actions()[1]->title, "取消");
            alert->dismissViewController(false);
        }
        nav->dismissViewController(false);
        advance(3);
        ui.settle();
    }
}

TEST_F(PostingComposerTest, AMemberWhoIsNotLoggedInIsAskedToLogIn)
{
    auto composer = open({text("正文")});
    composer->sendPost();
    ui.settle();
    // Each entry is the alert's title and message joined by a colon, so an alert without a title
    // starts with the colon.
    EXPECT_EQ(alertsOnScreen(), (std::vector<std::string>{"您尚未登录:请登录后再发表新话题"}));
}

TEST_F(PostingComposerTest, LeavingAsksToKeepTheDraftUnlessOnlyAFileWasAdded)
{
    // Only a file: nothing worth keeping, the composer closes at once.
    auto composer = open({text(""), fileBlock(), text("")});
    composer->back();
    advance(1);
    ui.settle();
    EXPECT_TRUE(alertsOnScreen().empty());
    EXPECT_FALSE(nav->presentedViewController());

    // "取消" removes the draft, also one saved earlier, and closes.
    PostingTool::saveDraftWithTitle("旧草稿", {text("旧")});
    // Opened after the old draft was stored, but the blocks passed in replace whatever the
    // composer read from it.
    composer = open({text("新的正文")});
    composer->back();
    ui.settle();
    EXPECT_EQ(alertsOnScreen(), (std::vector<std::string>{":您是否要保存草稿?"}));
    ASSERT_TRUE(ui.tap("取消"));
    advance(1);
    ui.settle();
    // Both the block count and the title must be gone, or the next composer would still find parts
    // of a draft.
    EXPECT_FALSE(base::UserDefaults::standard().objectForKey("arraycount").has_value());
    EXPECT_FALSE(base::UserDefaults::standard().objectForKey("title").has_value());
    EXPECT_FALSE(nav->presentedViewController());

    // "确认" keeps it, and the next composer reads it back.
    composer = open({text("留着")});
    composer->blocks().titlefield()->setText("标题");
    composer->back();
    ui.settle();
    ASSERT_TRUE(ui.tap("确认"));
    advance(1);
    ui.settle();
    EXPECT_FALSE(nav->presentedViewController());
    // Opened without blocks on purpose: passing a list would overwrite the content read back from
    // the draft.
    composer = open();
    EXPECT_EQ(composer->blocks().titlefield()->text(), "标题");
    EXPECT_EQ(describe(composer->blocks().items()), (std::vector<std::string>{"T:留着"}));
}

} // namespace posting_composer
