/*
 * Checks three small views: the voice badge, the comment row and the history row. A comment is
 * filled in through a model, and the label's attributed text is then broken into tagged strings
 * that can be compared with expected ones. Pictures are compared by their PNG bytes, so the
 * expected badges and faces are rendered or loaded by the helpers and not stored. Frames are read
 * after a layout pass where a view places its children lazily.
 */
#include "audio/public/HNPDynamicVoiceView.h"
#include "posts/public/LKDCommentListCell.h"
#include "posts/public/PVHistoryViewCell.h"
#include "support/VelmoraTest.h"

#include "core/util/TimeUtil.h"
#include "uikit/support/HNPExtension.h"

#include "gfx/Image.h"
#include "ui/Screen.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// What a row's text holds, run by run: "text:<words>", "voice:<png of the picture>" or "face:<png>".
std::vector<std::string> pieces(const gfx::AttributedString& text)
{
    // Runs keep their order in the text, so comparing two lists also checks where each picture
    // stands among the words.
    std::vector<std::string> out;
    for (const gfx::AttributedString::Run& run : text.runs()) {
        if (const auto& attachment = run.attributes->attachment) {
            // Height alone tells the two picture kinds apart: an attachment exactly kHeight high
            // counts as a voice badge, and one of another height as a face.
            const bool voice = attachment->bounds.height() == HNPDynamicVoiceView::kHeight;
            out.push_back((voice ? "voice:" : "face:") + attachment->image.pngData().value_or(""));
        } else {
            out.push_back("text:" + base::utf16Substring(text.string(), run.range));
        }
    }
    return out;
}

class SmallRowsTest : public VelmoraTest {
protected:
    static HNPDynamicCellModel comment(const std::string& msg)
    {
        // The fixed fields let two comments differ in their message only; the row tests compare
        // the labels with these same literals.
        HNPDynamicCellModel model;
        model.user_name = "阿青";
        model.tx_id = 1001;
        model.save_time = 1700000000;
        model.title = "周末去爬山";
        model.msg = msg;
        return model;
    }

    // The badge a row should show for a length, as a picture as wide as the comment label.
    static std::string badge(int32_t seconds, double width)
    {
        auto view
            = std::make_shared<HNPDynamicVoiceView>(ui::Rect{0, 0, width, HNPDynamicVoiceView::kHeight});
        view->setPlayDuration(seconds);
        // The badge's children get their frames in layout, so this must come before the view is
        // turned into a picture.
        view->layoutIfNeeded();
        return "voice:" + HNPExtension::createImageFromView(view).pngData().value_or("");
    }

    static std::string face(const char* name)
    {
        return "face:" + gfx::Image::named(name).value_or(gfx::Image()).pngData().value_or("");
    }
};

TEST_F(SmallRowsTest, VoiceBadgeShowsWholeSeconds)
{
    HNPDynamicVoiceView view({0, 0, 200, 25});
    view.setPlayDuration(12);
    EXPECT_EQ(view.timeLabel()->text(), "12\"");
    view.layoutIfNeeded();
    EXPECT_EQ(view.playButton()->frame(), (ui::Rect{0, 0, 18, 15}));
    // The label starts 10 points after the 18-point button, and the 5-point progress bar ends at
    // the view's bottom edge, 20 + 5 = 25.
    EXPECT_EQ(view.timeLabel()->frame().minX(), 28);
    EXPECT_EQ(view.progressView()->frame(), (ui::Rect{0, 20, 200, 5}));
}

TEST_F(SmallRowsTest, CommentRowFillsItsTextsAndDrawsVoiceOrFaces)
{
    LKDCommentListCell cell;
    // A badge is drawn as wide as the label, so expected badges need the real width, here 375 - 83
    // = 292, to match byte for byte.
    const double width = cell.moreContentLabel()->frame().width();
    EXPECT_EQ(width, 375 - 83);
    const std::string smile = face("f001");
    struct Case {
        std::string msg;
        std::vector<std::string> shown;
    };
    // The last number of a voice tag is cut, not rounded, to thousands: 4500 shows 4 seconds and
    // 3999 shows 3.
    const Case cases[] = {
        {"好[yy:123:4500]听", {"text:好", badge(4, width), "text:听"}},
        {"[yy:1:2000]开头", {badge(2, width), "text:开头"}},
        {"[yy:1:1000][yy:2:3999]", {badge(1, width), badge(3, width)}},
        // Faces show as faces beside a voice clip too; a face's "]" does not end the tag.
        {"[f001]嗯[yy:7:9000]", {smile, "text:嗯", badge(9, width)}},
        {"[f002]先笑一个[yy:5:3000]再说", {face("f002"), "text:先笑一个", badge(3, width), "text:再说"}},
        // No "]" after "[yy:": plain text, its faces drawn.
        {"[f001]没有结尾[yy:9:1000", {smile, "text:没有结尾[yy:9:1000"}},
        {"笑[f001]", {"text:笑", smile}},
        {"", {}},
    };
    // One cell serves all the cases in turn, so text left over from the case before would show up
    // as extra pieces.
    for (const Case& c : cases) {
        cell.setDynamicModel(comment(c.msg));
        const auto& shown = cell.moreContentLabel()->attributedText();
        ASSERT_TRUE(shown) << c.msg;
        EXPECT_EQ(pieces(*shown), c.shown) << c.msg;
    }
    // Guards the comparisons above: if badges of different lengths gave the same bytes, a wrong
    // length would pass unnoticed.
    EXPECT_NE(badge(4, width), badge(5, width));

    EXPECT_EQ(cell.nameLabel()->text(), "阿青");
    EXPECT_EQ(cell.contentLabel()->text(), "周末去爬山");
    EXPECT_EQ(cell.timeLabel()->text(), TimeUtil::getFriendlySimpleTime(1700000000LL));
}

TEST_F(SmallRowsTest, CommentRowIsRoundAndLeavesHalfAPointBetweenRows)
{
    // The screen must be resized before the cell is built, because the cell takes its starting
    // width from it.
    ui::Screen::main().setSize({414, 736});
    LKDCommentListCell cell;
    EXPECT_EQ(cell.bounds(), (ui::Rect{0, 0, 414, 50}));
    EXPECT_EQ(cell.headIconImageView()->cornerRadius(), cell.headIconImageView()->frame().width() / 2);
    EXPECT_TRUE(cell.headIconImageView()->clipsToBounds());
    EXPECT_EQ(cell.bgView()->cornerRadius(), 3);
    cell.setFrame({0, 100, 414, 120});
    // The row takes half a point off the height it is given, 120 to 119.5, and leaves its origin
    // alone.
    EXPECT_EQ(cell.frame(), (ui::Rect{0, 100, 414, 119.5}));
}

TEST_F(SmallRowsTest, CommentRowFitsTheModelsHeight)
{
    LKDCommentListCell cell;
    HNPDynamicCellModel model
        = comment("这条评论有点长，要折成两行才能放得下，试试看到底会不会超出框[yy:1:3000]");
    cell.setDynamicModel(model);
    const double height = model.cellHeight();
    // Adds the half point that setFrame takes off, so the row ends up exactly as high as the model
    // says.
    cell.setFrame({0, 0, 375, height + 0.5});
    cell.layoutIfNeeded();
    const ui::Rect box = cell.bgView()->frame();
    EXPECT_LE(box.maxY(), height);
    EXPECT_GE(box.height(),
        cell.moreContentLabel()->sizeThatFits({cell.moreContentLabel()->frame().width(), 0}).height);
    EXPECT_GT(box.minY(), cell.contentLabel()->frame().minY());
}

TEST_F(SmallRowsTest, ReusedCommentRowShowsNothingOfTheFormerComment)
{
    LKDCommentListCell cell;
    cell.setDynamicModel(comment("旧的[yy:1:4500]"));
    HNPDynamicCellModel next;
    // An untouched model has no texts; the row must overwrite each label with an empty one instead
    // of skipping it.
    cell.setDynamicModel(next);
    EXPECT_EQ(cell.nameLabel()->text(), "");
    EXPECT_EQ(cell.contentLabel()->text(), "");
    ASSERT_TRUE(cell.moreContentLabel()->attributedText());
    EXPECT_TRUE(cell.moreContentLabel()->attributedText()->empty());
}

TEST_F(SmallRowsTest, HistoryRowPlacesTitleAndTime)
{
    PVHistoryViewCell cell;
    EXPECT_EQ(cell.reuseIdentifier(), "PVHistoryViewCell");
    cell.tipsLabel()->setText("周末去爬山的路线推荐");
    cell.timeLabel()->setText("3分钟前");
    cell.setFrame({0, 0, 375, 44});
    cell.layoutIfNeeded();
    EXPECT_LT(cell.tipsLabel()->frame().maxX(), cell.timeLabel()->frame().minX());
    // The time is held 15 points from the right edge, and the title has to end before the time
    // begins.
    EXPECT_EQ(cell.timeLabel()->frame().maxX(), 375 - 15);
}

} // namespace
