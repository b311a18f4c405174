/*
 * Exercises the rows of a post page as standalone views: reply, sub-reply, share and praisers.
 * Replies are split and sized before a row is configured, because row height and content frame are
 * both taken from the sized text. A recording delegate turns row callbacks into strings, so one
 * comparison checks which events came, with what values and in what order. The share tests also
 * rely on process-wide state (language, bundle values, image cache, share counters on disk), so
 * they set it up themselves and compare counters by difference.
 */
#include "support/LongWordsLanguage.h"
#include "support/UIDriver.h"

#include "postpage/public/KRPostReplyCell.h"
#include "postpage/public/KRPostSubReplyCell.h"
#include "postpage/public/PostShareTableViewCell.h"
#include "postpage/public/PostVisitorsCell.h"

#include "core/net/ApiUrl.h"
#include "core/store/HNPShareCacher.h"
#include "core/util/QLLocalizable.h"
#include "richtext/core/KRCoreTextRegularMatch.h"
#include "richtext/public/KRCoreTextGetSize.h"
#include "uikit/text/TRMAuthorityLabel.h"
#include "uikit/text/TRMGradeLabel.h"
#include "uikit/text/TRMRoleLabel.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/Utf16.h"
#include "kits/ImageCache.h"
#include "kits/ShareSheet.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// Elements whose sized heights are given, as the page leaves them after sizing.
KRCoreTextArray elementsOfHeights(const std::vector<double>& heights)
{
    KRCoreTextArray array;
    for (double height : heights) {
        auto element = std::make_shared<KRCoreText>();
        element->string = "x";
        // The size is read before the push, so tags run 0, 1, 2 in step with the index of each
        // element.
        element->tag = static_cast<int32_t>(array.size());
        element->rect = {0, 0, 300, height};
        array.push_back(element);
    }
    return array;
}

// A reply split and sized for the reply column, with picture 513227 stored at 640 × 320.
std::shared_ptr<KRReply> replyWithText(const std::string& text)
{
    auto reply = std::make_shared<KRReply>();
    reply->content = text;
    // Splitting comes first: the sizing call below works on this array. Its picture table is keyed
    // by the id as it stands in an [img:513227] mark, and 303 is the width the reply row gives its
    // content view, so heights measured here agree with the row's layout.
    reply->regularMatchArray = KRCoreTextRegularMatch::arrayFromString(text);
    KRCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(reply->regularMatchArray,
        KRCoreTextGetSize::ImageWHs{{"513227", {640, 320}}}, gfx::Font::systemFont(14), 4, 303);
    return reply;
}

// Plays the page for three kinds of row at once. Each callback appends one line to events, so a
// test can compare the whole history, including calls that should not have happened.
class RowOwner : public KRPostReplyCellDelegate,
                 public KRPostSubReplyCellDelegate,
                 public PostShareTableViewCellDelegate {
public:
    std::vector<std::string> events;
    // Both respondsTo methods for text runs return this flag, so run events count as unanswered
    // until a test turns it on.
    bool answersRuns = false;

    void postReplyCellShouldRefresh(KRPostReplyCell&) override { events.push_back("refresh"); }
    void postReplyCellClickedImageView(KRPostReplyCell&, ui::ImageView&, const std::string& imageID) override
    {
        events.push_back("image " + imageID);
    }
    void postReplyCellClickedPraiseButton(KRPostReplyCell&, ui::Button&, int row) override
    {
        // The row number is the one the cell was configured with through its index path, not a
        // position found from the view.
        events.push_back("praise " + std::to_string(row));
    }
    void postReplyCellClickedHeadPortrait(KRPostReplyCell&, long uid, long imageID) override
    {
        // The two ids are logged as received, after any narrowing on their way from the reply.
        events.push_back("head " + std::to_string(uid) + " " + std::to_string(imageID));
    }
    void postReplyCellTextTouchEndRun(KRPostReplyCell&, const std::shared_ptr<KRRichTextRun>& run) override
    {
        events.push_back("run " + run->text);
    }
    bool respondsToTextTouchEndRun() const override { return answersRuns; }

    void postSubReplyCellTouchEndRun(KRPostSubReplyCell&, const std::shared_ptr<KRRichTextRun>& run) override
    {
        events.push_back("sub run " + run->text);
    }
    bool respondsToTouchEndRun() const override { return answersRuns; }

    void ClickThinkGoodBtn(ui::Button&, ui::Label&) override { events.push_back("think good"); }
    bool respondsToClickThinkGoodBtn() const override { return true; }
    void showHUD(bool success) override { events.push_back(success ? "hud yes" : "hud no"); }
};

class PostPageRowsTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // The expected texts, such as 12楼 and 共12人赞过该帖, are localised, so the language has to be
        // fixed before a row is made.
        QLLocalizable::initUserLanguageToChinese();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The window is released while the base fixture is still set up, so its views go before
        // the environment they were made in.
        window.reset();
        UITest::TearDown();
    }

    // Configures and shows a reply row as the page does.
    void show(KRPostReplyCell& cell, std::shared_ptr<KRReply> reply, bool authorIsStarter, long row = 3)
    {
        // The delegate is set before configuring, and the frame before the layout pass. The height
        // is computed from the reply, so a reply that has not been sized would get a row too short
        // for its text.
        cell.setDelegate(owner);
        cell.configure({reply, ui::IndexPath::forRow(row, 1), authorIsStarter});
        cell.setFrame({0, 0, 375, KRPostReplyCell::heightFromReply(*reply)});
        cell.layoutIfNeeded();
    }

    std::shared_ptr<ui::Window> window;
    // Rows hold their delegate weakly, so this pointer is what keeps the owner alive. Resetting it
    // imitates a page that has gone.
    std::shared_ptr<RowOwner> owner = std::make_shared<RowOwner>();
};

TEST_F(PostPageRowsTest, RowHeightsFollowTheSizedText)
{
    struct Case {
        std::vector<double> heights;
        float reply;
    };
    // The row adds 70 points to the sum of its elements: 18 + 172.5 + 44 = 234.5, which gives
    // 304.5. A reply with no elements still takes 70.
    for (const Case& c : std::vector<Case>{{{}, 70}, {{18}, 88}, {{18, 172.5, 44}, 304.5}}) {
        KRReply reply;
        reply.regularMatchArray = elementsOfHeights(c.heights);
        EXPECT_FLOAT_EQ(KRPostReplyCell::heightFromReply(reply), c.reply) << c.heights.size();
    }

    KRSubReply subReply;
    // Only the height matters here: 33.5 plus 6 points of margin is 39.5. A null sub-reply counts
    // as height 0 and leaves the 6.
    subReply.rect = {0, 0, 280, 33.5};
    EXPECT_FLOAT_EQ(KRPostSubReplyCell::heightFromSubReply(&subReply), 39.5);
    EXPECT_FLOAT_EQ(KRPostSubReplyCell::heightFromSubReply(nullptr), 6);
}

TEST_F(PostPageRowsTest, ReplyRowShowsTheReplyAndItsBadges)
{
    // followsStarterMark tells which label the author badge stands next to: the role label when
    // the author started the post, otherwise the grade label.
    struct Case {
        base::Json pm;
        bool starter;
        int32_t authority;
        bool followsStarterMark;
    };
    // A null pm reads as authority -1, while 0 is a value of its own and stays 0. The text "2" and
    // the number 0 show that both JSON forms are accepted.
    const std::vector<Case> cases{
        {base::Json(), true, -1, true},
        {base::Json(), false, -1, false},
        {base::Json("2"), true, 2, true},
        {base::Json(0), false, 0, false},
    };
    for (const Case& c : cases) {
        // A new cell for each case, so no badge can be left over from the case before; reuse has
        // its own test.
        auto cell = KRPostReplyCell::make();
        auto reply = replyWithText("你好");
        reply->userName = "阿青";
        reply->layerNumber = 12;
        reply->praiseNumber = 7;
        reply->isPraised = true;
        reply->grade = 5;
        reply->pm = c.pm;
        show(*cell, reply, c.starter);

        EXPECT_EQ(cell->nameLabel()->text(), "阿青");
        // rfind with position 0 can match only at the start, so this is a prefix check. What
        // follows the floor number is left out of the comparison.
        EXPECT_EQ(cell->timeLabel()->text().rfind("12楼  ", 0), 0u) << cell->timeLabel()->text();
        EXPECT_EQ(cell->praiseBtn()->titleForState(ui::StateNormal), "7");
        EXPECT_TRUE(cell->praiseBtn()->isSelected());
        EXPECT_EQ(cell->gradeLabel()->grade(), 5);
        EXPECT_EQ(cell->authorLabel()->authority(), c.authority);
        // The left neighbour depends on the starter flag. The badge begins 5 points after that
        // label's right edge, so a gap left for an absent role label would fail here.
        const ui::Rect before
            = c.followsStarterMark ? cell->roleLabel()->frame() : cell->gradeLabel()->frame();
        EXPECT_DOUBLE_EQ(cell->authorLabel()->frame().origin.x, before.origin.x + before.size.width + 5);
        EXPECT_DOUBLE_EQ(cell->authorLabel()->center().y, cell->nameLabel()->center().y);
        // In a row 375 wide, 62 + 303 = 365 leaves 10 points free on the right. The height must be
        // that of the sized text, or the last lines would be clipped.
        EXPECT_EQ(cell->contentTextView()->frame(),
            (ui::Rect{62, 60, 303, KRCoreTextView::heightFromRegularMatchArray(reply->regularMatchArray)}));
    }
}

// The floor and time showed cut in 100 points: Tibetan's taller letters, longer words.
TEST_F(PostPageRowsTest, AReplysFloorAndTimeShowWholeInEveryLanguage)
{
    // Gives 楼 a translation of several words, so the label is tried with a text far longer than
    // the Chinese one. The object stays alive through the loop, which uses its language code last.
    LongWordsLanguage longWords(home() + "/long-words", {{"楼", "th floor of the discussion"}});
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        SCOPED_TRACE(language);
        // Set before the cell is made, so that texts and fonts chosen while building it already
        // belong to this language.
        QLLocalizable::setUserlanguage(language);
        auto cell = KRPostReplyCell::make();
        auto reply = replyWithText("你好");
        reply->userName = "阿青";
        // Four digits make the floor number itself long as well.
        reply->layerNumber = 1234;
        show(*cell, reply, false);
        const auto time = cell->timeLabel();
        const auto drawn = time->drawnText();
        // The drawn text is dereferenced next, so a label that drew nothing has to end the test
        // here.
        ASSERT_TRUE(drawn);
        EXPECT_FALSE(drawn->cut) << time->text();
        // A label could avoid being cut by growing over its neighbours. These two bounds keep it
        // left of the praise button and above the reply's text.
        EXPECT_LE(time->frame().maxX(), cell->praiseBtn()->frame().minX());
        EXPECT_LE(time->frame().maxY(), cell->contentTextView()->frame().minY());
    }
    // The language is shared by the whole process, so Chinese is put back for whatever runs next.
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(PostPageRowsTest, AReusedReplyRowKeepsNothingOfItsFormerReply)
{
    auto cell = KRPostReplyCell::make();
    window->addSubview(cell);
    // Splits into four parts: text, picture, text and file mark. Each becomes one subview of the
    // content view, hence the 4 expected below.
    auto first = replyWithText("长的回复[img:513227]还有一段[file:77:2]");
    first->userName = "甲";
    first->praiseNumber = 9;
    first->isPraised = true;
    first->pm = 1;
    show(*cell, first, true);
    // Copies the shared pointers, not just the list. The old views stay alive after the row is
    // reused, so their superview can still be asked for.
    std::vector<std::shared_ptr<ui::View>> old(
        cell->contentTextView()->subviews().begin(), cell->contentTextView()->subviews().end());
    ASSERT_EQ(old.size(), 4u);

    auto second = replyWithText("短");
    second->userName = "乙";
    show(*cell, second, false);

    const auto& shown = cell->contentTextView()->subviews();
    // The one part of the new reply is a single text view. A larger number would mean that parts
    // of the first reply were kept.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<KRRichTextView>(shown[0]));
    for (const auto& gone : old)
        EXPECT_EQ(gone->superview(), nullptr);
    EXPECT_EQ(cell->nameLabel()->text(), "乙");
    // The second reply sets no praise number, praise or pm, so the row has to return to its
    // defaults (0, unselected, -1) instead of skipping the unset values.
    EXPECT_EQ(cell->praiseBtn()->titleForState(ui::StateNormal), "0");
    EXPECT_FALSE(cell->praiseBtn()->isSelected());
    EXPECT_EQ(cell->authorLabel()->authority(), -1);
    EXPECT_EQ(cell->authorLabel()->text(), "");
    EXPECT_DOUBLE_EQ(cell->contentTextView()->frame().size.height,
        KRCoreTextView::heightFromRegularMatchArray(second->regularMatchArray));
}

TEST_F(PostPageRowsTest, ReplyRowTapsReachThePage)
{
    auto cell = KRPostReplyCell::make();
    window->addSubview(cell);
    auto reply = replyWithText("看图[img:513227]");
    // Ids beyond 32 bits reach the page cut as the service's ids are.
    reply->uid = (1L << 32) + 5;
    // Both ids keep their low 32 bits on the way to the delegate: 2^32 + 5 arrives as 5 and 2^33 +
    // 77 as 77, as the "head 5 77" event below shows.
    reply->userImageID = (int64_t{1} << 33) + 77;
    show(*cell, reply, false, 6);
    // The views need their final places before a tap can hit them.
    ui.settle();

    ASSERT_TRUE(ui.tap(cell->praiseBtn()));
    ASSERT_TRUE(ui.tap(cell->txView()));
    std::shared_ptr<ui::View> picture;
    // Parts are tagged by their index. The text is part 0 and the picture part 1, and the image
    // view that takes the tap is the first subview of that part.
    for (const auto& child : cell->contentTextView()->subviews())
        if (child->tag() == 1)
            picture = child->subviews().at(0);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(ui.tap(picture));
    // The events stand in the order of the taps, and one comparison also proves that no tap was
    // reported twice.
    EXPECT_EQ(owner->events, (std::vector<std::string>{"praise 6", "head 5 77", "image 513227"}));

    // Run events are optional: only a page that answers them hears of them.
    auto run = std::make_shared<KRRichTextRunURL>();
    run->text = "http://a.com";
    owner->events.clear();
    EXPECT_FALSE(cell->respondsToTextTouchEndRun());
    // The page does not answer run events yet, so this call must leave no trace. The list below
    // therefore holds one run event, from the second call, followed by the refresh, which has no
    // such condition.
    cell->coreTextViewTextTouchEndRun(*cell->contentTextView(), run);
    owner->answersRuns = true;
    cell->coreTextViewTextTouchEndRun(*cell->contentTextView(), run);
    cell->coreTextViewShouldRefresh(*cell->contentTextView());
    EXPECT_EQ(owner->events, (std::vector<std::string>{"run http://a.com", "refresh"}));

    // The page is held weakly: a row outliving its page sends nothing.
    owner.reset();
    // The tap still finds and presses the button. With the owner destroyed there is nobody to
    // tell, and the row must cope with that.
    EXPECT_TRUE(ui.tap(cell->praiseBtn()));
}

TEST_F(PostPageRowsTest, SubReplyLineColoursNameAndTimeWhateverLiesBetween)
{
    struct Case {
        std::string name;
        std::string content;
        std::string time;
    };
    const std::vector<Case> cases{
        {"阿青", "：说得好", "3分钟前"},
        // A face, a link and an emoji of two UTF-16 units between name and time.
        {"Bo", ": [f001] http://a.com 😀", "昨天"},
        {"名字", "", "刚刚"},
    };
    for (const Case& c : cases) {
        auto subReply = std::make_shared<KRSubReply>();
        subReply->userName = c.name;
        subReply->combinationCreateTime = c.time;
        // The joined text starts with the name and ends with the time; the colour ranges checked
        // below depend on that order.
        subReply->combinationContent = c.name + c.content + c.time;
        subReply->rect = {0, 0, 280, 20};
        auto cell = KRPostSubReplyCell::make();
        cell->configure({subReply});
        cell->setFrame({0, 0, 375, KRPostSubReplyCell::heightFromSubReply(subReply.get())});
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->textView()->text(), subReply->combinationContent);
        // The row is 20 + 6 = 26 points high, so a text view starting at 3 leaves 3 points above
        // and 3 below.
        EXPECT_EQ(cell->textView()->frame(), (ui::Rect{62, 3, 280, 20}));

        gfx::AttributedString text(subReply->combinationContent);
        // The colouring hook is called directly on a fresh string, which it changes in place, so
        // the colours can be read without drawing anything.
        cell->richTextViewModifyAttributedText(*cell->textView(), text);
        // Positions in the attributed string are UTF-16 units, so the lengths are counted the same
        // way. For the first case 阿青 takes units 0 and 1, ：说得好 units 2 to 5 with no colour, and
        // 3分钟前 units 6 to 9. Counting UTF-8 bytes would make the name 6 long.
        const size_t name = base::utf16Length(c.name);
        const size_t time = base::utf16Length(c.time);
        for (size_t i = 0; i < text.length(); ++i) {
            const auto& colour = text.attributesAt(i).foregroundColor;
            if (i < name)
                EXPECT_EQ(colour, ui::Color::rgb(54, 104, 178)) << c.name << " " << i;
            else if (i >= text.length() - time)
                EXPECT_EQ(colour, ui::Color::rgb(152, 153, 154)) << c.name << " " << i;
            else
                EXPECT_FALSE(colour) << c.name << " " << i;
        }
    }

    // A name longer than the line (a sub-reply edited under it) colours what there is.
    auto subReply = std::make_shared<KRSubReply>();
    // Name and time have seven units each while the text below has one, so both ranges must be
    // limited to the string's length.
    subReply->userName = "很长很长的名字";
    subReply->combinationCreateTime = "很长很长的时间";
    auto cell = KRPostSubReplyCell::make();
    cell->configure({subReply});
    gfx::AttributedString text("短");
    cell->richTextViewModifyAttributedText(*cell->textView(), text);
    // Name and time both claim the single unit, and the time's colour wins.
    EXPECT_EQ(text.attributesAt(0).foregroundColor, ui::Color::rgb(152, 153, 154));
}

TEST_F(PostPageRowsTest, SubReplyRunEventsReachOnlyAPageThatAnswersThem)
{
    auto cell = KRPostSubReplyCell::make();
    cell->setDelegate(owner);
    auto run = std::make_shared<KRRichTextRunTelephone>();
    run->text = "13812345678";
    // Nothing may be recorded by this first call, since the owner does not answer run events yet.
    // Only the call after the flag is set appears in the list.
    cell->richTextViewTouchEndRun(*cell->textView(), run);
    owner->answersRuns = true;
    cell->richTextViewTouchEndRun(*cell->textView(), run);
    EXPECT_EQ(owner->events, (std::vector<std::string>{"sub run 13812345678"}));
    // The cell makes itself the text view's delegate, which is how touches on a run reach the
    // forwarding method called above.
    EXPECT_EQ(cell->textView()->delegage(), cell);
}

TEST_F(PostPageRowsTest, ShareTextIsCutAfterEightyCharacters)
{
    const std::string url = "http://127.0.0.1/p/1";
    const std::string eighty(80, 'a');
    std::string cjk;
    // Each 帖 takes three bytes in UTF-8, so 81 of them are 243 bytes. A limit counted in bytes
    // would cut inside the 27th character, while the text must keep 80 whole ones.
    for (int i = 0; i < 81; ++i)
        cjk += "帖";
    std::string cjk80;
    for (int i = 0; i < 80; ++i)
        cjk80 += "帖";
    struct Case {
        std::string desc;
        std::string shared;
    };
    // Eighty characters pass unchanged and without the address. The 81st is dropped, and a space
    // and the address are added in its place.
    const std::vector<Case> cases{
        {"", ""},
        {eighty, eighty},
        {eighty + "b", eighty + " " + url},
        {cjk, cjk80 + " " + url},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PostShareTableViewCell::contentText(c.desc, url), c.shared) << c.desc.size();
}

// The share row shown again keeps nothing of the last post: the count goes blank until the praisers
// are known, the reader's praise and the hidden state follow the new value.
TEST_F(PostPageRowsTest, AShareRowShowsOnlyItsNewValue)
{
    auto cell = PostShareTableViewCell::make();
    const std::string longDesc(81, 'a');
    // Every field gets a value that differs from the second configure below, so any that is not
    // written again shows up. The description of 81 letters is stored already cut, with this
    // post's address at its end.
    cell->configure({"http://127.0.0.1/p/1", "山里的早晨", longDesc, 12, true, true});
    EXPECT_EQ(cell->prizeCountLabel()->text(), "12");
    EXPECT_TRUE(cell->thinkGoodBtn()->isSelected());
    EXPECT_TRUE(cell->isHidden());
    EXPECT_EQ(cell->shareDesc, PostShareTableViewCell::contentText(longDesc, "http://127.0.0.1/p/1"));

    // A missing count means not known yet and must show as blank; 0 would claim that nobody
    // praised the post.
    cell->configure({"http://127.0.0.1/p/2", "标题", "短", std::nullopt, false, false});
    EXPECT_EQ(cell->prizeCountLabel()->text(), "");
    EXPECT_FALSE(cell->thinkGoodBtn()->isSelected());
    EXPECT_FALSE(cell->isHidden());
    EXPECT_EQ(cell->shareURL, "http://127.0.0.1/p/2");
    EXPECT_EQ(cell->shareTitle, "标题");
    EXPECT_EQ(cell->shareDesc, "短");
}

TEST_F(PostPageRowsTest, ShareWaitsForTheLogoOffTheMainLoopThenReports)
{
    // The row derives the logo's address from this bundle value, so the image below is stored
    // under the address built from the same id.
    base::Bundle::main().setInfoValue("app_logo", 4242);
    const std::string logoUrl = ApiUrl::getImageUrlStrFromID(4242);
    const gfx::Image logo = gfx::Image::solidColor(gfx::Color::rgb(200, 10, 10), {16, 16});
    // On disk only: the cache reads it on the background queue.
    kits::ImageCache::shared().store(logo, logoUrl, true);
    kits::ImageCache::shared().clearMemory();

    // State 1 reports success and raises the counter by one, 2 reports failure, and 0 neither
    // reports nor counts.
    struct Case {
        int state;
        std::vector<std::string> events;
        long counted;
    };
    for (const Case& c : std::vector<Case>{{1, {"hud yes"}, 1}, {2, {"hud no"}, 0}, {0, {}, 0}}) {
        owner->events.clear();
        // An earlier case may have brought the logo into memory, where it could be had at once.
        // Clearing it again makes each case go through the disk read.
        kits::ImageCache::shared().clearMemory();
        auto cell = PostShareTableViewCell::make();
        cell->setDelegate(owner);
        cell->shareTitle = "标题";
        cell->shareURL = "http://127.0.0.1/p/9";
        cell->shareDesc = "描述";
        std::vector<std::pair<long, kits::ShareContent>> shared;
        // Replaces the real client and answers within the call, after recording the share. It
        // captures by reference, which holds because the loop is pumped to the end of the share
        // inside this iteration.
        cell->setSharer(
            [&](long type, const kits::ShareContent& content, PostShareTableViewCell::ShareResult result) {
                shared.emplace_back(type, content);
                result(c.state, c.state == 2 ? "refused" : "");
            });
        // The counters live in a file that outlasts a case, so the test compares the change. A
        // file that does not exist yet counts as 0.
        const auto before = HNPShareCacher::unarchiveListWithFileName(HNPShareCacher::kFileName);
        const long countedBefore = before ? base::longLongValue(*before, "wx_share") : 0;

        // Called directly: a tap would turn the loop, which may bring the logo in already.
        cell->weChatClick();
        EXPECT_TRUE(shared.empty()) << "the tap returned before the logo was read";
        // The share texts as tapped, even if the page changes them meanwhile.
        cell->shareTitle = "另一个";
        // Turning the loop lets the background read deliver the logo, and only then is the sharer
        // called.
        ASSERT_TRUE(pumpUntil([&] { return !shared.empty(); }));

        EXPECT_EQ(shared[0].first, PostShareTableViewCell::kWeChatSession);
        const auto& content = shared[0].second;
        // The old title proves that the texts were taken at the click, not when the logo arrived.
        EXPECT_EQ(content.title, "标题");
        EXPECT_EQ(content.url, "http://127.0.0.1/p/9");
        EXPECT_EQ(content.content, "描述");
        EXPECT_EQ(content.defaultContent, "");
        EXPECT_EQ(content.mediaType, kits::ShareContent::MediaType::Link);
        EXPECT_EQ(content.imageName, "test22.jpg");
        // The picture is decoded and compared by size, so the check does not depend on how the row
        // encodes it.
        const auto image = gfx::Image::decode(content.imageData);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), (gfx::Size{16, 16}));
        EXPECT_EQ(owner->events, c.events);
        const auto after = HNPShareCacher::unarchiveListWithFileName(HNPShareCacher::kFileName);
        EXPECT_EQ((after ? base::longLongValue(*after, "wx_share") : 0) - countedBefore, c.counted);
    }
}

TEST_F(PostPageRowsTest, ShareWithoutLogoOrClientStillEnds)
{
    // No logo stored and no service to fetch it from: the share goes without a picture.
    base::Bundle::main().setInfoValue("app_logo", "not a number");
    auto cell = PostShareTableViewCell::make();
    cell->setDelegate(owner);
    std::optional<kits::ShareContent> sent;
    long sentType = 0;
    // Accepts every share with state 1, so what remains to be seen is whether a share without a
    // logo gets this far.
    cell->setSharer(
        [&](long type, const kits::ShareContent& content, PostShareTableViewCell::ShareResult result) {
            sent = content;
            sentType = type;
            result(1, "");
        });
    window->addSubview(cell);
    ui.settle();
    ASSERT_TRUE(ui.tap(cell->FriendsBtn()));
    // The request for a logo has to fail before the share goes on, so the wait is for the sharer's
    // call and not for a fixed time.
    ASSERT_TRUE(pumpUntil([&] { return sent.has_value(); }));
    EXPECT_EQ(sentType, PostShareTableViewCell::kWeChatTimeline);
    EXPECT_TRUE(sent->imageData.empty());
    EXPECT_EQ(owner->events, (std::vector<std::string>{"hud yes"}));

    // The platform's client by default: the service refuses, the page hears of a failure.
    auto lone = PostShareTableViewCell::make();
    lone->setDelegate(owner);
    owner->events.clear();
    // The answer is scripted before the click, since the row passes its share to the platform's
    // sheet when no sharer was set.
    kits::ShareSheet::shared().scriptResult(kits::ShareSheet::State::Fail, "refused");
    lone->moreClick();
    ASSERT_TRUE(pumpUntil([&] { return !owner->events.empty(); }));
    EXPECT_EQ(owner->events, (std::vector<std::string>{"hud no"}));
    const auto calls = kits::ShareSheet::shared().calls();
    ASSERT_FALSE(calls.empty());
    // moreClick sends its share to QQ, seen here as the first argument of the sheet's last
    // recorded call.
    EXPECT_EQ(calls.back().arguments[0], "QQ");

    // Without a client at all, a failure too.
    lone->setSharer(nullptr);
    owner->events.clear();
    // With no sharer there is nobody to call back, so the row has to produce the failure itself;
    // otherwise the page would wait without an answer.
    lone->weChatClick();
    ASSERT_TRUE(pumpUntil([&] { return !owner->events.empty(); }));
    EXPECT_EQ(owner->events, (std::vector<std::string>{"hud no"}));

    ASSERT_TRUE(lone->thinkGoodBtn());
    owner->events.clear();
    // The praise click is passed on within the call, so no pumping is needed before the check.
    lone->thinkGoodClick();
    EXPECT_EQ(owner->events, (std::vector<std::string>{"think good"}));
}

TEST_F(PostPageRowsTest, PraisersTextBecomesRecords)
{
    using base::Json;
    // No text at all gives no list, while an empty text gives an empty list. Callers can tell the
    // two apart.
    EXPECT_FALSE(PostVisitorsCell::getListByDataStr(std::nullopt));
    struct Case {
        std::string text;
        Json records;
    };
    // Records are separated by semicolons and fields by colons, and only a piece with exactly
    // three fields is kept. So null (one field), 1:甲 (two) and 1:a:b:c (four) are dropped, while
    // 3:: stays with two empty fields. Ids remain texts.
    const std::vector<Case> cases{
        {"", Json::array()},
        {"1:甲:11;null;2:乙:22",
            Json::array({{{"uid", "1"}, {"name", "甲"}, {"tx_id", "11"}},
                {{"uid", "2"}, {"name", "乙"}, {"tx_id", "22"}}})},
        {"1:甲;2:乙:22", Json::array({{{"uid", "2"}, {"name", "乙"}, {"tx_id", "22"}}})},
        {"1:a:b:c;;3::", Json::array({{{"uid", "3"}, {"name", ""}, {"tx_id", ""}}})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PostVisitorsCell::getListByDataStr(c.text), c.records) << c.text;
}

TEST_F(PostPageRowsTest, PraisersRowShowsAtMostFourHeadsAndTheCount)
{
    struct Case {
        size_t records;
        size_t heads;
        double labelX;
    };
    // One cell serves all cases, with fewer records each time, so heads left from the layout
    // before would be noticed.
    auto cell = PostVisitorsCell::make();
    cell->setFrame({0, 0, 375, 52});
    // Each head takes 40 points, 34 for the picture and 6 for the gap, so the label moves from 129
    // with two heads to 209 with four. It never starts left of 89, which is why one head and none
    // give the same place.
    for (const Case& c : std::vector<Case>{{6, 4, 209}, {2, 2, 129}, {1, 1, 89}, {0, 0, 89}}) {
        cell->dataList = base::Json::array();
        for (size_t i = 0; i < c.records; ++i)
            cell->dataList.push_back({{"img_id", 100 + i}});
        // Differs from the number of records on purpose: the text must show this count, not the
        // length of the list.
        cell->praiseNum = 12;
        // The frame is the same in each case, so a new layout has to be asked for after the data
        // changes.
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        ASSERT_EQ(cell->images().size(), c.heads);
        size_t shown = 0;
        // Counts the buttons really in the view, since a head could be dropped from images() and
        // still be on screen.
        for (const auto& view : cell->subviews())
            shown += std::dynamic_pointer_cast<ui::Button>(view) != nullptr;
        EXPECT_EQ(shown, c.heads) << "heads of the former layout are gone";
        if (c.heads > 1) {
            EXPECT_EQ(cell->images()[1]->frame(), (ui::Rect{89, 9, 34, 34}));
        }
        EXPECT_EQ(cell->zanLabel()->frame(), (ui::Rect{c.labelX, 20, 110, 12}));
        EXPECT_EQ(cell->zanLabel()->text(), "共12人赞过该帖");
    }
}

} // namespace
