/*
 * Checks how a found topic's record becomes a row: the model cleans the text and works out the
 * height, and the cell lays itself out in that height. Most tests go through rowOf, which makes
 * both from a JSON record and returns the finished cell. They then compare frames, captions and
 * hidden parts, in several languages where the length of the words matters. The language is shared
 * by the whole program, so a test that changes it sets it back.
 */
#include "support/VelmoraTest.h"
#include "support/WholePicture.h"

#include "discover/public/TRMSearchTopicCell.h"
#include "discover/public/TRMSearchTopicModel.h"

#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "core/util/html.h"

#include "gfx/Font.h"
#include "gfx/TextMeasure.h"
#include "kits/ImageCache.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

using namespace velmora::test;

namespace {

class TopicRowTest : public VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        // Captions such as 赞 and 评论 are compared as text, so the language has to be known.
        QLLocalizable::initUserLanguageToChinese();
    }

    // Takes a record the whole way: model first, then a cell as wide as the screen and as high as
    // the model says, then the layout. The layout comes last because the tests read the frames it
    // sets.
    std::shared_ptr<TRMSearchTopicCell> rowOf(const base::Json& record)
    {
        auto model = TRMSearchTopicModel::modelWithDic(record);
        auto cell = std::make_shared<TRMSearchTopicCell>();
        cell->setFrame({0, 0, ui::Screen::main().bounds().width(), model->topicCellHeight()});
        cell->setTopic(model);
        cell->layoutIfNeeded();
        return cell;
    }
};

// The channel's icon before a found topic shows the whole picture, as the heads of members' lists do.
TEST_F(TopicRowTest, TheChannelsIconShowsTheWholePicture)
{
    // The picture goes into the cache before the row is made, under the address for id 6004 at
    // size 44, so the row can show it without loading.
    kits::ImageCache::shared().store(framedPicture(), ApiUrl::getImageUrlStrFromID(6004, 44), false);
    auto cell = rowOf({{"kind_img_id", "6004"}, {"bbs_kind", "徒步"}, {"subject", "西山环线"}});
    expectWholePicture(*cell->headBtn());
}

TEST_F(TopicRowTest, HeightsCountOnlyTheBlocksThatShow)
{
    const double screen = ui::Screen::main().bounds().width();
    // The expected height is measured by the model's own function, so the test does not depend on
    // the exact size of the font.
    const double oneTitleLine
        = TRMSearchTopicModel::getHeightOfPartOfTopic("短标题", gfx::Font::systemFont(15));
    EXPECT_GT(oneTitleLine, 0);
    // A row without text is 59 high, and a block that shows adds its text's height and a gap of 5.
    // Content that begins with a picture counts as empty and adds nothing. The white space case
    // still gets one gap, without text height: 59 + 0 + 5 = 64.
    struct Case {
        const char* name;
        base::Json record;
        double height;
    } cases[] = {
        {"nothing shown", {{"subject", ""}, {"content", "[img:123]后面的字"}}, 59},
        {"white space only", {{"subject", "  \n"}, {"content", " \n[img:1]"}}, 59 + 0 + 5},
        {"a title", {{"subject", "短标题"}, {"content", ""}}, 59 + oneTitleLine + 5},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(TRMSearchTopicModel::modelWithDic(c.record)->topicCellHeight(), c.height);
    }
    // A long text is capped at two lines; the height is kept once measured.
    auto model = TRMSearchTopicModel::modelWithDic({{"content", std::string(600, 'x') + " y"}});
    // The line break forces exactly two lines, which gives the cap to compare with.
    const double twoLines = TRMSearchTopicModel::getHeightOfPartOfTopic("x\ny", gfx::Font::systemFont(12));
    // Checks the measure itself first: it may differ from twice the font's line height by at most
    // 2.
    EXPECT_NEAR(twoLines, 2 * gfx::Font::systemFont(12).lineHeight(), 2);
    // The record has no subject, so the content is the one block that adds its height and gap.
    const double capped = 59 + twoLines + 5;
    EXPECT_DOUBLE_EQ(model->topicCellHeight(), capped);
    // The height was measured by the check above and stays as it was. A change to the content
    // after that no longer reaches it.
    model->content = "";
    EXPECT_DOUBLE_EQ(model->topicCellHeight(), capped);
    (void)screen;
}

// A title longer than two lines ends the second in "…" instead of losing its third line under the
// row's edge, and two Tibetan lines get the height they need.
TEST_F(TopicRowTest, ALongTitleShowsTwoWholeLinesEndingInAnEllipsis)
{
    const std::string longTitle
        = "Weekend walk around the western hills with friends of the channel, twelve kilometres and "
          "six hundred metres of climbing, photos and the track inside";
    const std::string tibetan = "ལམ་ཕྲན་གྱི་གྲོགས་པོ་ཚོ་དང་མཉམ་དུ་ནུབ་རིའི་འཁོར་ལམ་དུ་འགྲིམ་འགྲུལ་བྱས། ལམ་ཐག་སྤྱི་ལེ་བཅུ་གཉིས། "
                                "ཡར་འཛེགས་རྨང་ཐོབ་དྲུག་བརྒྱ། པར་དང་ལམ་ཐིག་ནང་དུ་ཡོད།";
    for (const auto& [language, title] :
        {std::pair<const char*, std::string>{"en", longTitle}, {"bo-CN", tibetan}, {"zh-Hans", "短标题"}}) {
        SCOPED_TRACE(language);
        // Set before the row is made, so that the row is built and measured in this language.
        QLLocalizable::setUserlanguage(language);
        // Title and content get the same text, so both labels have to cope with it, each in its
        // own font.
        auto row = rowOf({{"subject", title}, {"content", title}});
        for (const auto& label :
            {std::static_pointer_cast<ui::Label>(row->topicTitleLabel()), row->topicContentLabel()}) {
            // What the label lays out is what its frame holds: nothing lost under the bottom edge.
            EXPECT_EQ(label->numberOfLines(), 2);
            EXPECT_LE(label->sizeThatFits({label->frame().width(), 0}).height, label->frame().height());
        }
        // The content must also end above the counts, or its second line would run into them.
        EXPECT_LE(row->topicContentLabel()->frame().maxY(), row->praiseBtn()->frame().minY());
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(TopicRowTest, AnEmptyRowShowsOnlyTheChannelAndTheMarks)
{
    auto row = rowOf({{"subject", ""}, {"content", "[img:9]"}, {"bbs_kind", "城市摄影"},
        {"praise_num", "12000"}, {"reply_num", "3"}});
    EXPECT_TRUE(row->topicTitleLabel()->isHidden());
    EXPECT_TRUE(row->topicContentLabel()->isHidden());
    EXPECT_EQ(row->channelTitleLabel()->text(), "城市摄影");
    // From ten thousand on the count is given in 万: 12000 / 10000 = 1.2. The 3 below stays as it
    // is.
    EXPECT_EQ(row->praiseBtn()->currentTitle(), "1.2万赞");
    EXPECT_EQ(row->replyBtn()->currentTitle(), "3评论");
    // With both text blocks hidden they take no room, so the counts move up to 10 + 22 + 5 = 37.
    EXPECT_DOUBLE_EQ(row->praiseBtn()->frame().y(), 10 + 22 + 5);
}

TEST_F(TopicRowTest, MarksSitAtTheStartOfTheLastRow)
{
    // Flags 1 and 3 show the top badge and 2 the elite badge, so 3 does not show both. Without a
    // badge the counts start at x = 15; behind the top badge they start at 41, behind the elite
    // badge at 45.
    struct Case {
        long long flag;
        bool top;
        bool elite;
        double praiseX;
    } cases[] = {{0, false, false, 15}, {1, true, false, 41}, {2, false, true, 45}, {3, true, false, 41}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        auto row
            = rowOf({{"subject", "标题"}, {"content", "正文"}, {"tj_flag", c.flag}, {"praise_num", "5"}});
        EXPECT_EQ(!row->setTopBtn()->isHidden(), c.top);
        EXPECT_EQ(!row->eliteBtn()->isHidden(), c.elite);
        // The badge takes the place at 15 that the counts have when there is none.
        if (c.elite) {
            EXPECT_DOUBLE_EQ(row->eliteBtn()->frame().x(), 15);
        }
        EXPECT_DOUBLE_EQ(row->praiseBtn()->frame().x(), c.praiseX);
        EXPECT_DOUBLE_EQ(row->replyBtn()->frame().x(), row->praiseBtn()->frame().maxX() + 5);
    }
    // In every language a badge shows its word whole and its letters inside it, the counts after it.
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        for (long long flag : {1, 2}) {
            auto row
                = rowOf({{"subject", "标题"}, {"content", "正文"}, {"tj_flag", flag}, {"praise_num", "5"}});
            const auto& badge = flag == 1 ? row->setTopBtn() : row->eliteBtn();
            const auto caption = badge->titleLabel();
            const auto drawn = caption->drawnText();
            ASSERT_TRUE(drawn);
            EXPECT_FALSE(drawn->cut) << caption->text();
            // The ink is measured inside the caption. Moving it by the caption's origin brings it
            // into the badge's coordinates, where it can be compared with the badge's bounds.
            const ui::Rect ink = drawn->ink.offsetBy(caption->frame().x(), caption->frame().y());
            EXPECT_TRUE(badge->bounds().contains(ink)) << caption->text();
            EXPECT_GE(row->praiseBtn()->frame().x(), badge->frame().maxX() + 4);
        }
    }
    // Needed before the next checks too, as they expect the Chinese words.
    QLLocalizable::setUserlanguage("zh-Hans");
    EXPECT_EQ(TRMSearchTopicModel::stringByTopicFlag(3), "置顶");
    EXPECT_EQ(TRMSearchTopicModel::stringByTopicFlag(2), "精华");
    // A flag without a word of its own gives an empty string.
    EXPECT_EQ(TRMSearchTopicModel::stringByTopicFlag(4), "");
}

TEST_F(TopicRowTest, TheTextShownStopsAtTheFirstPicture)
{
    // The title loses the white space around it. The content is cut at the first [img:…], so the
    // text after the pictures is dropped as well, not joined on.
    auto row = rowOf({{"subject", " 标题 \n"}, {"content", "  第一行[img:1][img:2]尾巴"}});
    EXPECT_EQ(row->topicTitleLabel()->text(), "标题");
    ASSERT_TRUE(row->topicContentLabel()->attributedText());
    EXPECT_EQ(row->topicContentLabel()->attributedText()->string(), "第一行");
}

// A post shown on the web carries markup: its row shows the text the page reads.
TEST_F(TopicRowTest, AWebPostShowsItsTextWithoutMarkup)
{
    const std::string markup
        = R"(摄影展征稿啦，报名方式都在<a href="http://h/site/Hills5102">活动页</a>&amp;群里。)";
    // The topicUrl is what makes this a web post: its tags are taken out and &amp; becomes &. The
    // record without one further down keeps both as they are.
    auto row = rowOf({{"subject", "摄影展"}, {"content", markup}, {"topicUrl", "http://h/site/event.html"}});
    ASSERT_TRUE(row->topicContentLabel()->attributedText());
    EXPECT_EQ(
        row->topicContentLabel()->attributedText()->string(), "摄影展征稿啦，报名方式都在活动页&群里。");
    // A post that opens in the app keeps its text as written.
    auto plain = rowOf({{"subject", "摄影展"}, {"content", "a<b &amp; c"}});
    EXPECT_EQ(plain->topicContentLabel()->attributedText()->string(), "a<b &amp; c");
}

// A result's markup is read once however often its row is measured and laid out, and a huge text
// is cut to what two lines could show before it is measured.
TEST_F(TopicRowTest, AHugeMarkupIsReadOnceAndMeasuredCut)
{
    // An ampersand can begin an entity, so 65,536 of them in a row are hard on a reader that looks
    // ahead from each one.
    const std::string markup = std::string(64 * 1024, '&') + "<b>";
    // Both counters run on across tests, so they are reset just before the row is made.
    html::resetMarkupBytesReadForTesting();
    gfx::resetLongestLaidOutText();
    auto row = rowOf({{"subject", "标题"}, {"content", markup}, {"topicUrl", "http://h/site/1.html"}});
    for (int layout = 0; layout < 3; ++layout) {
        row->setNeedsLayout();
        row->layoutIfNeeded();
    }
    // The limit is a fixed multiple of the text's 65,539 bytes. Reading ahead to the end from
    // every ampersand would go far beyond it.
    EXPECT_LE(html::markupBytesReadForTesting(), 16 * markup.size());
    // Two lines of characters at up to 4 bytes each in UTF-8, and the bytes of the ellipsis that
    // marks the cut.
    EXPECT_LE(
        gfx::longestLaidOutText(), 2 * ui::Label::kOneLineCharacters * 4 + std::string_view("…").size());
    EXPECT_FALSE(row->topicContentLabel()->isHidden());
}

TEST_F(TopicRowTest, HostileRecordsGiveEmptyFields)
{
    // Null, an array in place of an object, and fields of the wrong type: each must give a usable
    // model, not an error.
    for (const base::Json& record : {base::Json(nullptr), base::Json::array({1, 2}),
             base::Json{{"subject", base::Json::array()}, {"tj_flag", "abc"}, {"content", {{"a", 1}}}}}) {
        auto model = TRMSearchTopicModel::modelWithDic(record);
        EXPECT_EQ(model->tj_flag, 0);
        EXPECT_EQ(model->content, "");
        // The height of a row without text, so no field of these records has become a block.
        EXPECT_DOUBLE_EQ(model->topicCellHeight(), 59);
    }
}

} // namespace
