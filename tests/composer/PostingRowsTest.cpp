/*
 * Puts single composer rows on a window, without the composer's own screen, and checks what they
 * show, report and upload. The fixture builds a controller, a window, a table and a recording
 * delegate; its helpers take a row from that table, add it to the host view and hand it a block.
 * Text events run from the row into the listener's list. A picture runs the other way, from the
 * block through setModel to an upload answered by the test server, and the block's ImageID tells
 * how far it got. Replies and the forced network status must therefore be set before a row is
 * given its picture.
 */
#include "composer/composers/NewTopicOptionCell.h"
#include "composer/longpost/LocationCell.h"
#include "composer/longpost/PostTextview.h"
#include "composer/longpost/PostimageCell.h"
#include "composer/longpost/PostingCellTableViewCell.h"
#include "composer/public/ComposerScreens.h"
#include "composer/public/PostingModel.h"
#include "composer/tools/EditorCell.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "base/Utf16.h"
#include "core/util/QLLocalizable.h"
#include "net/Reachability.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Factories.h"
#include "ui/Screen.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;
using standin::Reply;

namespace posting_rows {

// Scripted replies and the upload count both use this path, so the two cannot drift apart.
constexpr const char* kUpload = "comm/comm_up_img";

// Writes down what a text row tells the composer, in order.
class RowListener : public PostingCellTableViewCellDelegate {
public:
    // One entry per callback, as a kind or as kind:text. Tests clear it between steps, so a
    // comparison covers the order of one gesture's events and nothing earlier.
    std::vector<std::string> calls;
    void postingCellTableViewCell(PostingCellTableViewCell&, const std::string& text, PostTextview&) override
    {
        // The text follows the colon even when empty, so "changed:" alone means that the row now
        // holds no text.
        calls.push_back("changed:" + text);
    }
    void ListeningToEditWithCell(PostingCellTableViewCell&, PostTextview&) override
    {
        calls.push_back("listen");
    }
    void BeginEditing(PostTextview&) override { calls.push_back("begin"); }
    void TextviewEndEdting(PostTextview&) override { calls.push_back("end"); }
    void DelegateCellWithContents(PostingCellTableViewCell&, const std::string& texts) override
    {
        calls.push_back("backspace:" + texts);
    }
    void iSChangeSelection(PostTextview&) override { calls.push_back("selection"); }
};

// Makes a block that has a picture but no ImageID, so showing it with a network starts an upload.
// Tests that want no upload set a tag such as "[img:7]" before they show it. The default 600 by
// 400 is the size later assertions compare with.
std::shared_ptr<PostingModel> pictureBlock(double width = 600, double height = 400)
{
    auto block = std::make_shared<PostingModel>();
    block->setPostImage(gfx::Image::solidColor(gfx::Color::rgb(30, 120, 200), {width, height}));
    return block;
}

// The shared scene for the row tests. The rows are children of the host's view, not of the table,
// so a test places and removes them itself.
class PostingRowsTest : public ServiceTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the server and the helpers used below belong to it.
        ServiceTest::SetUp();
        // The prompts and alerts are compared as Chinese literals, so the language has to be fixed
        // before a row is made.
        QLLocalizable::initUserLanguageToChinese();
        composer::registerScreens();
        host = std::make_shared<ui::ViewController>();
        window = std::make_shared<ui::Window>();
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        // The table has no data source here. It serves as the argument the rows' factory functions
        // ask for.
        table = std::make_shared<ui::TableView>(host->view()->bounds());
        host->view()->addSubview(table);
        listener = std::make_shared<RowListener>();
        ui.settle();
    }

    // A text row as the composer puts it on screen.
    std::shared_ptr<PostingCellTableViewCell> textRow(
        long row, const std::string& text, const std::optional<std::string>& placeholder = std::nullopt)
    {
        // The same identifier is passed for each row, but row 0 comes back with one of its own, as
        // the placeholder test shows. The row number also decides whether the placeholder is used.
        auto cell = PostingCellTableViewCell::CreateCellWithTableview(
            *table, listener, ui::IndexPath::forRow(row, 1), "PostingCellTableViewCell", placeholder);
        auto block = std::make_shared<PostContentsModel>();
        block->postContents = text;
        cell->setPostText(block);
        // Rows stand 100 points apart and are 90 high, so they do not overlap: row 1 covers 120 to
        // 210 and row 3 covers 320 to 410.
        cell->setFrame({0, 20 + 100.0 * static_cast<double>(row), ui::Screen::main().bounds().width(), 90});
        host->view()->addSubview(cell);
        ui.settle();
        return cell;
    }

    // Shows a picture block in a row as high as the block worked out. It does not settle the
    // interface, so a caller can look at the block as soon as the upload has begun.
    std::shared_ptr<PostimageCell> pictureRow(const std::shared_ptr<PostingModel>& block)
    {
        auto cell = PostimageCell::CreateCellWithTableview(*table, "PostCellIdentifier");
        cell->setFrame({0, 300, ui::Screen::main().bounds().width(), block->cellHeight});
        host->view()->addSubview(cell);
        // Handing over the block comes last because this call starts the upload; the reply must
        // already be scripted by then.
        cell->setModel(block);
        return cell;
    }

    // Counts requests since the server's record was last cleared, not per block. A test that loops
    // over cases has to clear the record itself.
    size_t uploads() { return server().requests(kUpload).size(); }

    UIDriver ui;
    std::shared_ptr<ui::ViewController> host;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<RowListener> listener;
};

TEST_F(PostingRowsTest, APictureBlockIsAsHighAsItsPictureShownAtTheRowWidth)
{
    // The width is the screen less 30, and the height follows the picture's proportions: on a
    // 320-point screen 600 by 400 gives 400 * 290 / 600, about 193.33. A tall picture is not
    // capped: 100 by 900 gives 2610. A picture with no width gives height 0 instead of a division
    // by zero.
    const struct Case {
        double screen, width, height, cellHeight;
    } cases[] = {
        {320, 600, 400, 400.0 * 290 / 600},
        {375, 600, 400, 400.0 * 345 / 600},
        {320, 100, 900, 900.0 * 290 / 100},
        {320, 0, 50, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        // The screen must have its size before the block is built, because the block's width and
        // height are derived from it.
        ui::Screen::main().setSize({c.screen, 667});
        auto block = pictureBlock(c.width, c.height);
        EXPECT_FLOAT_EQ(block->cellWidth, static_cast<float>(c.screen - 30));
        EXPECT_NEAR(block->cellHeight, c.cellHeight, 1e-3);
    }
    ui::Screen::main().setSize({320, 667});
    EXPECT_NEAR(pictureBlock(600, 400)->cellHeight, 193.33, 0.005);
}

TEST_F(PostingRowsTest, OnlyAnUploadTagCountsAsUploaded)
{
    // A tag counts when it is "[img:", then one to fifteen digits that are not all zero, then "]".
    // 4294967307 is 2 to the 32nd plus 11, so it catches an id squeezed into 32 bits. Fifteen
    // nines pass and the sixteen-digit number is refused. The letters must be lower case and the
    // closing bracket present.
    const struct Case {
        std::optional<std::string> id;
        bool uploaded;
    } cases[] = {
        {std::nullopt, false},
        {"imgeId", false},
        {"[img:123]", true},
        {"[img:4294967307]", true},
        {"[img:999999999999999]", true},
        // Ids the service never gives: the upload refuses them, so a draft holding one uploads again.
        {"[img:-3]", false},
        {"[img:0]", false},
        {"[img:000]", false},
        {"[img:1000000000000000]", false},
        {"[img:]", false},
        {"[img:-]", false},
        {"[img:12a]", false},
        {"[img:12", false},
        {"[IMG:12]", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.value_or("(none)"));
        PostingModel block;
        block.ImageID = c.id;
        EXPECT_EQ(block.isUploaded(), c.uploaded);
    }
}

TEST_F(PostingRowsTest, OnlyTheFirstTextBlockShowsAPlaceholder)
{
    // The given prompt matters in row 0 alone, where it replaces the default text. Row 3 is given
    // one too and must still show nothing.
    const struct Case {
        long row;
        std::optional<std::string> given;
        const char* identifier;
        const char* placeholder;
    } cases[] = {
        {0, std::nullopt, "FirstContentcell", "请输入正文"},
        {0, "请输入付费内容", "FirstContentcell", "请输入付费内容"},
        {1, std::nullopt, "PostingCellTableViewCell", ""},
        {3, "请输入付费内容", "PostingCellTableViewCell", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        auto cell = textRow(c.row, "", c.given);
        // Row 0 has its own reuse identifier, which keeps the row with the prompt apart from the
        // rows below it when rows are reused.
        EXPECT_EQ(cell->reuseIdentifier(), c.identifier);
        EXPECT_EQ(cell->contentsVc()->placeholder(), c.placeholder);
        EXPECT_EQ(cell->selectionStyle, ui::TableViewCellSelectionStyle::None);
        // The text view points back to its row through a weak pointer, so the row can go away
        // without the two keeping each other alive.
        EXPECT_EQ(cell->contentsVc()->cell.lock(), cell);
        // Over another block's text the prompt goes, and comes back with an empty body.
        auto block = std::make_shared<PostContentsModel>();
        // The flag in the middle switches the prompt off and on. The row has to remember its own
        // prompt meanwhile: after false it shows nothing, and after true the text from the case
        // table is back.
        cell->configure({block, false, "block"});
        EXPECT_EQ(cell->contentsVc()->placeholder(), "");
        EXPECT_EQ(cell->contentsVc()->accessibilityIdentifier, "block");
        cell->configure({block, true, "block"});
        EXPECT_EQ(cell->contentsVc()->placeholder(), c.placeholder);
        EXPECT_EQ(cell->PostText(), block);
        // The first two cases both use row 0 and so the same place on screen; the old row has to
        // leave before the next is added.
        cell->removeFromSuperview();
    }
    // The row's text view stands 12 points in from either side and fills the height.
    auto cell = textRow(1, "一行");
    EXPECT_EQ(cell->contentsVc()->frame(),
        ui::Rect(12, 0, ui::Screen::main().bounds().width() - 24, cell->contentView()->bounds().height()));
    EXPECT_EQ(cell->contentsVc()->text(), "一行");
}

TEST_F(PostingRowsTest, TheTextRowReportsEveryEditingEventToTheComposer)
{
    // Follows one row through a tap, a character, two backspaces and the end of editing, clearing
    // the list after each step. The exact order is part of the contract, not just the set of
    // calls.
    auto cell = textRow(0, "");
    ASSERT_TRUE(ui.tap(cell->contentsVc()));
    // The row announces itself with "listen" before editing begins, so the composer knows which
    // row is active by the time "begin" arrives.
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"listen", "begin"}));
    listener->calls.clear();
    ui.type("好");
    // The selection moves before the change is reported, so a handler for the selection runs ahead
    // of the one that gets the new text.
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"selection", "changed:好"}));
    listener->calls.clear();
    ui.press(ui::Key::Backspace);
    // The key itself is reported first, ahead of the selection and the change that the deletion
    // causes.
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"backspace:", "selection", "changed:"}));
    // A backspace in the emptied block still reaches the composer, which joins blocks on it.
    listener->calls.clear();
    ui.press(ui::Key::Backspace);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"backspace:"}));
    listener->calls.clear();
    window->endEditing(true);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"end"}));
    // The composer keeps the block: the row only reports.
    EXPECT_EQ(cell->PostText()->postContents, "");
}

TEST_F(PostingRowsTest, ABlockStopsOneShortOf3000Characters)
{
    // The longest text a block accepts, counted in UTF-16 units. An insertion is refused when the
    // total would reach 3000.
    const std::string full(2999, 'a');
    const struct Case {
        const char* name;
        std::string start;
        std::string input;
        bool taken;
        // False sends the input through the pasteboard, true through the keyboard. The limit has
        // to hold on both ways in.
        bool typed = false;
    } cases[] = {
        {"typing at 2999", full, "b", false, true},
        {"typing to 2999", std::string(2998, 'a'), "b", true, true},
        {"a paste to 3000", std::string(2990, 'a'), std::string(10, 'x'), false},
        {"a paste to 2999", std::string(2990, 'a'), std::string(9, 'x'), true},
        // UTF-16 units: each of these characters counts twice.
        {"emoji to 3000", std::string(2998, 'a'), "😀", false},
        {"emoji to 2999", std::string(2997, 'a'), "😀", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = textRow(1, c.start);
        ASSERT_TRUE(ui.tap(cell->contentsVc()));
        // Puts the caret at the end so that the expected text is simply start plus input. The
        // position is in UTF-16 units, like the limit.
        cell->contentsVc()->setSelectedRange({base::utf16Length(c.start), 0});
        if (c.typed)
            ui.type(c.input);
        else
            ui::Application::shared().paste(c.input);
        ui.settle();
        // An input that does not fit is dropped as a whole: ten characters pasted onto 2990 leave
        // 2990, not 2999. The emoji pair shows the unit: 2998 + 2 is refused, 2997 + 2 is taken.
        EXPECT_EQ(cell->contentsVc()->text(), c.taken ? c.start + c.input : c.start) << "whole or nothing";
        // Read before the alert is dismissed below. A refusal shows exactly one alert and an
        // accepted input shows none.
        const auto alerts = alertsOnScreen();
        EXPECT_EQ(
            alerts, c.taken ? std::vector<std::string>{} : std::vector<std::string>{"超出最大可输入长度:"});
        // An alert left open would be counted again in the next case and could stand over its row.
        if (auto alert = ui.findClass<ui::AlertView>())
            alert->dismissWithClickedButtonIndex(0, false);
        window->endEditing(true);
        cell->removeFromSuperview();
        ui.settle();
    }
    // Deleting from a full block is always allowed.
    auto cell = textRow(1, full);
    ASSERT_TRUE(ui.tap(cell->contentsVc()));
    // With the caret at the very end, one backspace removes the last of the 2999 characters and
    // leaves 2998.
    cell->contentsVc()->setSelectedRange({2999, 0});
    ui.press(ui::Key::Backspace);
    EXPECT_EQ(base::utf16Length(cell->contentsVc()->text()), 2998u);
}

TEST_F(PostingRowsTest, TheCaretIsThickerAndAsHighAsALinePlusFive)
{
    PostTextview view({0, 0, 200, 100});
    // An ordinary text view with the same size, font and text serves as the reference: the caret
    // may change its size but must begin at the same point.
    ui::TextView plain({0, 0, 200, 100});
    view.setText("第一行\n第二行");
    plain.setFont(view.font());
    plain.setText(view.text());
    // The text is seven units long with the line break at index 3. So 0 is the start, 2 lies in
    // the first line, 4 starts the second line and 7 is the end of the text.
    for (size_t index : {0u, 2u, 4u, 7u}) {
        SCOPED_TRACE(index);
        const ui::Rect caret = view.caretRectForPosition(index);
        EXPECT_EQ(caret.origin, plain.caretRectForPosition(index).origin);
        EXPECT_DOUBLE_EQ(caret.width(), 2.5);
        EXPECT_DOUBLE_EQ(caret.height(), view.font().lineHeight() + 5);
    }
    EXPECT_EQ(view.placeholderColor(), ui::Color::white(0.7, 0.8));
}

TEST_F(PostingRowsTest, APictureRowShownTwiceWhileUploadingUploadsOnce)
{
    // The reply is held back, which keeps the upload running until the test releases it.
    auto late = server().hold(kUpload, Reply::text(R"({"ret":1,"img_id":41})", "text/html"));
    auto block = pictureBlock();
    auto cell = pictureRow(block);
    // The marker is in place as soon as setModel returns, before any reply. It is what tells a
    // later showing that an upload is already under way.
    EXPECT_EQ(block->ImageID, PostingModel::kUploadingMarker);
    // The table shows the row again while the request runs.
    cell->setModel(block);
    // Covers a second row for the same block as well as the same row shown twice. The guard has to
    // live in the block, since the two rows do not share their own state.
    auto again = pictureRow(block);
    late->release();
    ASSERT_TRUE(pumpUntil([&] { return block->isUploaded(); }));
    // Waiting until nothing is running gives a second request time to show up; without it the
    // count could be read too early and pass.
    waitUntilIdle();
    EXPECT_EQ(uploads(), 1u);
    // The id in the reply, 41, is wrapped into the tag that isUploaded accepts.
    EXPECT_EQ(block->ImageID, "[img:41]");
    EXPECT_EQ(block->UploadTime, 0);
    ASSERT_TRUE(block->ImageData);
    // The block keeps the encoded picture too, and decoding it gives the full 600 by 400, so it
    // was not scaled down.
    EXPECT_EQ(gfx::Image::decode(*block->ImageData)->size(), (gfx::Size{600, 400}));
    EXPECT_TRUE(cell->Progress()->isHidden());
    // Uploaded: showing it again sends nothing.
    cell->setModel(block);
    waitUntilIdle();
    EXPECT_EQ(uploads(), 1u);
    // A picture of an edited post comes with its tag and is never uploaded.
    auto edited = pictureBlock();
    edited->ImageID = "[img:7]";
    pictureRow(edited);
    waitUntilIdle();
    EXPECT_EQ(uploads(), 1u);
}

TEST_F(PostingRowsTest, WithoutANetworkTheRowSaysSoAndUploadsWhenShownWithOne)
{
    // A standing reply, in contrast to the single queued ones elsewhere. How often the row uploads
    // is then decided by the row, not by the number of replies.
    server().on(kUpload, [](auto&) { return Reply::text(R"({"ret":1,"img_id":9})", "text/html"); });
    net::Reachability::shared().setForcedStatus(net::Reachability::Status::NotReachable);
    auto block = pictureBlock();
    auto cell = pictureRow(block);
    ui.settle();
    EXPECT_FALSE(cell->Progress()->isHidden());
    EXPECT_EQ(cell->Progress()->PercentageLab()->text(), "网络异常!");
    // No marker may be set while there is no network. If one stayed behind, the next showing would
    // take the upload for running and not start it.
    EXPECT_FALSE(block->ImageID);
    waitUntilIdle();
    EXPECT_EQ(uploads(), 0u);

    net::Reachability::shared().setForcedStatus(net::Reachability::Status::ReachableViaWiFi);
    // Showing the same block again is what starts the upload now that there is a network.
    cell->setModel(block);
    ASSERT_TRUE(pumpUntil([&] { return block->isUploaded(); }));
    EXPECT_EQ(uploads(), 1u);
    EXPECT_TRUE(cell->Progress()->isHidden());

    // An uploaded picture shown without a network says so too, and sends nothing.
    net::Reachability::shared().setForcedStatus(net::Reachability::Status::NotReachable);
    // The message depends on the network and not on the block's state, and the tag "[img:9]" stays
    // as it was.
    cell->setModel(block);
    EXPECT_FALSE(cell->Progress()->isHidden());
    EXPECT_EQ(cell->Progress()->PercentageLab()->text(), "网络异常!");
    EXPECT_EQ(block->ImageID, "[img:9]");
    // The status is held by a shared object, so the override is taken off again to keep it out of
    // later tests.
    net::Reachability::shared().setForcedStatus(std::nullopt);
}

TEST_F(PostingRowsTest, AFailedUploadReturnsTheBlockToNotUploaded)
{
    // The body would be a success if it arrived, so the failure in this case comes from the
    // time-out and not from the answer.
    Reply slow = Reply::text(R"({"ret":1,"img_id":5})", "text/html");
    slow.hold = std::make_shared<standin::Hold>(); // only the time-out ends it
    const struct Case {
        const char* name;
        Reply reply;
        // Seconds to move the clock on; 0 means that the reply itself ends the upload.
        double wait = 0;
    } cases[] = {
        {"ret 0", Reply::text(R"({"ret":0,"msg":"no"})", "text/html")},
        {"not JSON", Reply::text("<html>502</html>", "text/html")},
        {"dropped", Reply::dropped()},
        {"time-out", slow, 61},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the record so that the counts of 1 and 2 below belong to this case.
        server().clearRequests();
        server().enqueue(kUpload, c.reply);
        auto block = pictureBlock();
        auto cell = pictureRow(block);
        // The request must have reached the server before the clock moves, or the time-out would
        // not be running yet.
        ASSERT_TRUE(pumpUntil([&] { return uploads() == 1; }));
        if (c.wait > 0)
            advance(c.wait);
        // The marker leaves the block on failure as well as on success, so this wait ends either
        // way; the check below then tells which it was.
        ASSERT_TRUE(pumpUntil([&] { return block->ImageID != PostingModel::kUploadingMarker; }));
        waitUntilIdle();
        EXPECT_FALSE(block->ImageID) << "no marker left to reach the post";
        EXPECT_EQ(block->UploadTime, 0);
        EXPECT_TRUE(cell->Progress()->isHidden());

        // Shown again, it goes up again.
        server().enqueue(kUpload, Reply::text(R"({"ret":1,"img_id":6})", "text/html"));
        cell->setModel(block);
        ASSERT_TRUE(pumpUntil([&] { return block->isUploaded(); }));
        EXPECT_EQ(uploads(), 2u);
        cell->removeFromSuperview();
    }
}

TEST_F(PostingRowsTest, AnUploadUpdatesItsOwnBlockWhenItsRowHasMovedOn)
{
    // Copies of this reply share one Hold, so the single release below frees whichever copy the
    // server has handed out.
    Reply late = Reply::text(R"({"ret":1,"img_id":77})", "text/html");
    late.hold = std::make_shared<standin::Hold>();
    server().enqueue(kUpload, late);
    server().enqueue(kUpload, late);
    auto first = pictureBlock();
    auto cell = pictureRow(first);
    ASSERT_TRUE(pumpUntil([&] { return uploads() == 1; }));
    // The row is reused for another picture before the first upload ends.
    auto second = pictureBlock(300, 300);
    // The second picture already has its tag and starts no upload of its own. A changed tag here
    // could only come from the first picture's reply.
    second->ImageID = "[img:3]";
    cell->setModel(second);
    late.hold->release();
    // The reply has to find the block it was started for. Writing to whatever the row shows at
    // that moment would put 77 into the second block.
    ASSERT_TRUE(pumpUntil([&] { return first->isUploaded(); }));
    waitUntilIdle();
    EXPECT_EQ(first->ImageID, "[img:77]");
    EXPECT_EQ(second->ImageID, "[img:3]");
    EXPECT_EQ(cell->Model(), second);
    // The first upload's progress must not stay visible over the second picture.
    EXPECT_TRUE(cell->Progress()->isHidden());
}

TEST_F(PostingRowsTest, ThePictureRowComesFromItsInterfaceFileAndRemovesThroughItsBlock)
{
    auto made = ui::Factories::shared().instantiateView(PostimageCell::kNibName);
    // The cast gives null if the interface file yields some other kind of view, so this ties the
    // file to the class.
    ASSERT_TRUE(std::dynamic_pointer_cast<PostimageCell>(made));

    auto block = pictureBlock();
    // The tag keeps this block from uploading, which the count of 0 at the end relies on.
    block->ImageID = "[img:1]";
    auto cell = pictureRow(block);
    EXPECT_EQ(cell->reuseIdentifier(), "PostCellIdentifier");
    EXPECT_EQ(cell->selectionStyle, ui::TableViewCellSelectionStyle::None);
    ui.settle();
    EXPECT_EQ(cell->postingImageVc()->image().size(), (gfx::Size{600, 400}));
    EXPECT_FALSE(cell->postingImageVc()->isHidden());
    int removed = 0;
    ASSERT_TRUE(ui.tap(cell->RemoveImageBt())) << "no block yet: nothing happens";
    cell->RemoveImageBlock = [&] { ++removed; };
    ASSERT_TRUE(ui.tap(cell->RemoveImageBt()));
    // The first tap came before the callback was set and counted nothing, so the total is 1 after
    // two taps.
    EXPECT_EQ(removed, 1);

    // A block without a picture hides the picture and starts nothing.
    auto empty = std::make_shared<PostingModel>();
    cell->setModel(empty);
    EXPECT_TRUE(cell->postingImageVc()->isHidden());
    EXPECT_FALSE(empty->ImageID);
    // A picture of an edited post shows what its own view loaded.
    auto edited = pictureBlock();
    edited->ImageID = "[img:2]";
    // This view's picture wins over the block's own: the block holds 600 by 400, but the row shows
    // 20 by 10.
    edited->postImagev = std::make_shared<ui::ImageView>();
    edited->postImagev->setImage(gfx::Image::solidColor(gfx::Color::black(), {20, 10}));
    cell->setModel(edited);
    EXPECT_EQ(cell->postingImageVc()->image().size(), (gfx::Size{20, 10}));
    waitUntilIdle();
    // Three blocks were shown, two with tags and one without a picture, and none of them may have
    // sent anything.
    EXPECT_EQ(uploads(), 0u);
}

// An editor row sizes the composer's editor to itself, less the space asked for, and a row shown
// again for another editor lets go of the first; the title's hairline shows only where asked.
TEST_F(PostingRowsTest, AnEditorRowHoldsOnlyItsEditorAndSizesItToItself)
{
    auto title = std::make_shared<ui::TextField>();
    auto body = std::make_shared<ui::TextField>();
    auto row = std::make_shared<EditorCell>();
    // The insets run top, left, bottom, right. In a row of 375 by 50 the editor gets x 15, y 10,
    // width 375 - 30 = 345 and height 50 - 10 = 40. The last value is the hairline's inset.
    row->configure({title, {10, 15, 0, 15}, 15});
    row->setFrame({0, 0, 375, 50});
    // The editor's frame is worked out during layout, so the layout is forced before a frame is
    // read.
    row->layoutIfNeeded();
    EXPECT_EQ(title->superview(), row->contentView());
    EXPECT_EQ(title->frame(), (ui::Rect{15, 10, 345, 40}));
    // Counts the visible views that are not editors, and checks that each is a hairline half a
    // point high on the bottom edge: 50 - 0.5 = 49.5. A hidden hairline may remain in the row and
    // is not counted.
    const auto rules = [&] {
        size_t shown = 0;
        for (const auto& view : row->contentView()->subviews())
            if (view != title && view != body && !view->isHidden()) {
                EXPECT_EQ(view->frame(), (ui::Rect{15, 49.5, 345, 0.5}));
                ++shown;
            }
        return shown;
    };
    EXPECT_EQ(rules(), 1u);

    row->configure({body, {}, std::nullopt});
    row->layoutIfNeeded();
    EXPECT_FALSE(title->superview()) << "the row let go of the first editor";
    EXPECT_EQ(body->frame(), (ui::Rect{0, 0, 375, 50}));
    EXPECT_EQ(rules(), 0u);

    // An editor already moved on to another row stays there.
    auto other = std::make_shared<EditorCell>();
    other->configure({body, {}, std::nullopt});
    // The first row still remembers body from its last configure. Before letting go it has to
    // check that the editor is still its own, or it would pull body out of the other row.
    row->configure({title, {}, std::nullopt});
    EXPECT_EQ(body->superview(), other->contentView());
}

// The place row hides without a place and on a paid post's composer, and shows only its new place.
TEST_F(PostingRowsTest, ThePlaceRowShowsOnlyItsNewPlace)
{
    // One row goes through the whole list, so the order matters: the last case shows a place again
    // after three hidden ones and proves that hiding is undone.
    auto row = LocationCell::make();
    struct Case {
        std::optional<std::string> place;
        bool paid;
        bool hidden;
    };
    for (const Case& c : {Case{"西湖文化广场", false, false}, Case{std::nullopt, false, true},
             Case{"", false, true}, Case{"断桥", true, true}, Case{"断桥", false, false}}) {
        SCOPED_TRACE(c.place.value_or("(none)"));
        row->configure({c.place, c.paid});
        EXPECT_EQ(row->isHidden(), c.hidden);
        // The label follows the new place even while the row is hidden, so no earlier place can
        // reappear later.
        EXPECT_EQ(row->LocationLab()->text(), c.place.value_or(""));
    }
}

// An option row of the new-topic form shows its value or switch only while its value says so, and a
// row that does not apply is an empty band that opens nothing.
TEST_F(PostingRowsTest, ANewTopicOptionRowShowsOnlyItsNewOption)
{
    // The expected frames below rest on this width: half of 375 is 187.5.
    ui::Screen::main().setSize({375, 667});
    auto anonymity = std::make_shared<ui::Switch>();
    auto row = std::make_shared<NewTopicOptionCell>();
    row->configure({.icon = "频道_发帖.png", .caption = "选择频道", .value = "山间徒步", .opens = true});
    EXPECT_EQ(row->value()->text(), "山间徒步");
    EXPECT_FALSE(row->value()->isHidden());
    // The value fills the right half of the row, less the room kept for the disclosure arrow.
    EXPECT_EQ(row->value()->frame(), (ui::Rect{187.5, 0, 187.5 - ui::TableViewCell::kAccessoryWidth, 44}));
    EXPECT_EQ(row->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
    // A width above 0 shows that the named icon was found and loaded.
    EXPECT_GT(row->icon()->image().size().width, 0);

    // A row with a switch is worked through the switch, so it has neither an arrow nor a
    // selection. The switch ends 12 points from the right edge, at 363.
    row->configure({.icon = "匿名发帖_社区.png", .caption = "匿名发帖", .control = anonymity});
    EXPECT_TRUE(row->value()->isHidden());
    EXPECT_EQ(anonymity->superview(), row->contentView());
    EXPECT_EQ(anonymity->frame().maxX(), 375 - 12);
    EXPECT_EQ(row->accessoryType(), ui::TableViewCellAccessoryType::None);
    EXPECT_EQ(row->selectionStyle, ui::TableViewCellSelectionStyle::None);

    // Hidden wins over opens: the arrow stays away although the row asks for it. The switch of the
    // previous option has to be let go too, while the caption is still updated.
    row->configure({.icon = "定位_发帖.png", .caption = "所在位置", .opens = true, .hidden = true});
    EXPECT_FALSE(anonymity->superview());
    EXPECT_TRUE(row->contentView()->isHidden());
    EXPECT_EQ(row->accessoryType(), ui::TableViewCellAccessoryType::None);
    EXPECT_EQ(row->selectionStyle, ui::TableViewCellSelectionStyle::None);
    EXPECT_EQ(row->caption()->text(), "所在位置");
}

} // namespace posting_rows
