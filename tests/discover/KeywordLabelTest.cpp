#include "discover/public/TRMKeywordLabel.h"
#include "discover/public/TRMSearchChannelCell.h"
#include "discover/public/TRMSearchFooterCell.h"
#include "discover/public/TRMSearchHeaderView.h"
#include "discover/search/HNPSearchViewController.h"
#include "models/channels/TRMSearchChannelModel.h"

#include "support/UIDriver.h"

#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "gfx/AttributedString.h"
#include "gfx/BitmapCanvas.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

using Ranges = std::vector<base::Utf16Range>;

const ui::Color kRed = ui::Color::rgb(255, 0, 0);
const ui::Color kGrey = ui::Color::rgb(51, 51, 51);

// The UTF-16 ranges drawn in `colour`, joined where they touch.
Ranges rangesIn(const TRMKeywordLabel& label, const ui::Color& colour)
{
    Ranges out;
    if (!label.attributedText())
        return out;
    for (const auto& run : label.attributedText()->runs())
        if (run.attributes->foregroundColor == colour)
            out.push_back(run.range);
    return out;
}

// Ranges that touch drawn as one.
Ranges joined(const Ranges& ranges)
{
    Ranges out;
    for (const auto& range : ranges)
        if (!out.empty() && out.back().end() == range.location)
            out.back().length += range.length;
        else
            out.push_back(range);
    return out;
}

std::shared_ptr<TRMKeywordLabel> label(const std::string& text)
{
    auto made = std::make_shared<TRMKeywordLabel>();
    made->setFont(gfx::Font::systemFont(16));
    made->setTextColor(kGrey);
    made->setKeyWordColor(kRed);
    made->setKeyWordFont(gfx::Font::systemFont(20));
    made->setText(text);
    return made;
}

TEST(KeywordLabelTest, HighlightsEveryOccurrenceByUtf16Units)
{
    struct Case {
        const char* text;
        const char* word;
        Ranges red;
    };
    const std::vector<Case> cases = {
        {"abcab", "ab", {{0, 2}, {3, 2}}},
        {"xyz", "ab", {}},
        {"AB", "ab", {}}, // case counts
        {"aaaa", "aa", {{0, 2}, {2, 2}}}, // never overlapping
        {"aaa", "aa", {{0, 2}}},
        {"城市摄影与摄影课堂", "摄影", {{2, 2}, {5, 2}}},
        // An emoji is two UTF-16 units.
        {"😀ab😀ab", "😀a", {{0, 3}, {4, 3}}},
        {"a😀b", "b", {{3, 1}}},
        {"ab", "", {}},
        {"", "ab", {}},
    };
    for (const auto& c : cases) {
        auto shown = label(c.text);
        shown->setKeyWord(c.word);
        EXPECT_EQ(rangesIn(*shown, kRed), joined(c.red)) << c.text << " / " << c.word;
        EXPECT_EQ(TRMKeywordLabel::searchRangesForTesting(c.text, c.word), c.red)
            << c.text << " / " << c.word;
        EXPECT_EQ(shown->text(), c.text);
        // The highlighted words take the keyword font; the rest keeps the label's.
        if (!c.red.empty()) {
            base::Utf16Range run;
            EXPECT_EQ(shown->attributedText()->attributesAt(c.red[0].location, &run).font,
                gfx::Font::systemFont(20));
            EXPECT_EQ(run, joined(c.red)[0]);
        }
    }
}

TEST(KeywordLabelTest, NewTextDropsTheHighlightAndOnlyKeywordOrColourRendersAgain)
{
    auto shown = label("摄影课堂");
    shown->setKeyWord("摄影");
    ASSERT_EQ(rangesIn(*shown, kRed), (Ranges{{0, 2}}));

    shown->setText("手机摄影");
    EXPECT_FALSE(shown->attributedText());
    // The font alone waits for the next highlighting.
    shown->setKeyWordFont(gfx::Font::systemFont(12));
    EXPECT_FALSE(shown->attributedText());
    shown->setKeyWordColor(ui::Color::rgb(0, 0, 255));
    EXPECT_EQ(rangesIn(*shown, ui::Color::rgb(0, 0, 255)), (Ranges{{2, 2}}));
    EXPECT_EQ(shown->attributedText()->attributesAt(2).font, gfx::Font::systemFont(12));

    // A word the text lacks leaves what is shown.
    shown->setKeyWord("徒步");
    EXPECT_EQ(rangesIn(*shown, ui::Color::rgb(0, 0, 255)), (Ranges{{2, 2}}));
}

TEST(KeywordLabelTest, WithoutKeywordColourOrFontTheLabelsOwnAreUsed)
{
    TRMKeywordLabel plain;
    plain.setTextColor(kGrey);
    plain.setFont(gfx::Font::systemFont(15));
    plain.setText("abab");
    plain.setKeyWord("b");
    ASSERT_TRUE(plain.attributedText());
    EXPECT_EQ(plain.attributedText()->attributesAt(1).foregroundColor, kGrey);
    EXPECT_EQ(plain.attributedText()->attributesAt(1).font, gfx::Font::systemFont(15));
}

TEST(KeywordLabelTest, BytesThatAreNotUtf8CountAsOneCharacterEach)
{
    struct Case {
        std::string text;
        std::string word;
        Ranges red;
    };
    const std::vector<Case> cases = {
        // Two stray bytes, then the word: the label shows two replacement characters before it.
        {std::string("\xff\xfe") + "ab", "ab", {{2, 2}}},
        // A stray byte reads as the replacement character, whatever bytes either side spells it with.
        {std::string("a\xff") + "b\xfe", "\xEF\xBF\xBD", {{1, 1}, {3, 1}}},
        {"x\xfey", "\xff", {{1, 1}}},
        // The last bytes of a character are no word of their own.
        {"摄影", "\x91\x84", {}},
        {"摄影\xff", "\xbd\xb1", {}},
        // A character cut short before the word.
        {"\xe6\x91摄影", "摄影", {{2, 2}}},
        // Stray bytes between the words, or only after the last; NUL shows as a replacement too.
        {"摄影\xff摄影", "摄影", {{0, 2}, {3, 2}}},
        {"😀摄影 摄影\xfe", "摄影", {{2, 2}, {5, 2}}},
        {std::string("a\0b摄影", 9), "摄影", {{3, 2}}},
    };
    for (const auto& c : cases) {
        auto shown = label(c.text);
        shown->setKeyWord(c.word);
        EXPECT_EQ(rangesIn(*shown, kRed), joined(c.red)) << c.text << " / " << c.word;
        EXPECT_EQ(TRMKeywordLabel::searchRangesForTesting(c.text, c.word), c.red)
            << c.text << " / " << c.word;
        EXPECT_EQ(TRMKeywordLabel::contains(c.text, c.word), !c.red.empty()) << c.text << " / " << c.word;
    }
}

// A marked word changes only the word's colour: a title cut at its last line ends there as the plain
// title does, with "…", not clipped mid-phrase.
TEST(KeywordLabelTest, AMarkedTitleIsCutAsThePlainOneIs)
{
    const std::string title
        = "【活动】十二月城市夜景摄影团，报名从今天开始，名额有限，先到先得，集合地点在老城区"
          "钟楼下面的广场，带好三脚架和备用电池，夜里风大记得多穿一点";
    const gfx::Font font = gfx::Font::systemFont(15);
    const gfx::Size size{300, 2 * font.lineHeight()};
    auto draw = [&](const char* word) {
        auto label = std::make_shared<TRMKeywordLabel>(ui::Rect{{0, 0}, size});
        label->setFont(font);
        label->setNumberOfLines(2);
        label->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
        label->setKeyWordColor(kRed);
        label->setText(title);
        label->setKeyWord(word);
        gfx::BitmapCanvas canvas(size);
        label->drawRect(canvas.painter(), label->bounds());
        return canvas.takeImage();
    };
    const gfx::Image plain = draw("");
    const gfx::Image marked = draw("十二月");
    // The word sits on the first line; the second must be drawn alike, its ending included.
    int differing = 0;
    for (int y = plain.pixelHeight() / 2; y < plain.pixelHeight(); ++y)
        for (int x = 0; x < plain.pixelWidth(); ++x)
            differing += !(plain.pixel(x, y) == marked.pixel(x, y));
    EXPECT_EQ(differing, 0);
}

TEST(KeywordLabelTest, ChannelResultReadsAnyTypes)
{
    auto model = TRMSearchChannelModel::modelWithDic({{"kind_id", 101}, {"bbs_kind", "山间徒步"},
        {"img_id", 7001}, {"desc", {1, 2}}, {"user_num", nullptr}});
    EXPECT_EQ(model->kind_id, "101");
    EXPECT_EQ(model->bbs_kind, "山间徒步");
    EXPECT_EQ(model->img_id, "7001");
    EXPECT_EQ(model->desc, "");
    EXPECT_FLOAT_EQ(model->channelCellHeight(), 65);
    // No name, or a null one, is absent: the page then highlights without looking.
    EXPECT_FALSE(TRMSearchChannelModel::modelWithDic({{"bbs_kind", nullptr}})->bbs_kind);
    EXPECT_FALSE(TRMSearchChannelModel::modelWithDic("not a record")->bbs_kind);
}

class SearchRowsTest : public UITest { };

// A found channel's row shown again for a channel whose name lacks the word shows its name plain.
TEST_F(SearchRowsTest, AReusedChannelRowMarksOnlyAWordItsNameHolds)
{
    TRMSearchChannelCell row;
    row.configure({TRMSearchChannelModel::modelWithDic({{"bbs_kind", "山间徒步"}}), "山间"});
    EXPECT_TRUE(row.pindaoNameLabel()->attributedText());
    row.configure({TRMSearchChannelModel::modelWithDic({{"bbs_kind", "骑行天下"}}), "山间"});
    EXPECT_FALSE(row.pindaoNameLabel()->attributedText());
    EXPECT_EQ(row.pindaoNameLabel()->text(), "骑行天下");
}

TEST_F(SearchRowsTest, HeaderTitleSitsOnItsLineAndFooterTitleBesideTheIcon)
{
    TRMSearchHeaderView header;
    header.setFrame({0, 0, 375, TRMSearchHeaderView::kHeight});
    header.setTitle("频道");
    header.layoutSubviews();
    const auto title = header.titleLabel()->frame();
    EXPECT_EQ(header.titleLabel()->text(), "频道");
    EXPECT_DOUBLE_EQ(title.x(), 15);
    EXPECT_NEAR(title.maxY(), TRMSearchHeaderView::kHeight - 6, 0.01);
    EXPECT_EQ(header.lineView()->frame(), (ui::Rect{15, 32.5, 345, 0.5}));

    TRMSearchFooterCell footer;
    footer.setFrame({0, 0, 375, TRMSearchFooterCell::kHeight});
    footer.setTitle("暂无相关内容");
    footer.layoutSubviews();
    EXPECT_EQ(footer.iconView()->frame(), (ui::Rect{15, 6.25, 10, 10}));
    EXPECT_DOUBLE_EQ(footer.titleLabel()->frame().x(), 33);
    EXPECT_NEAR(footer.titleLabel()->frame().midY(), footer.iconView()->frame().midY(), 0.01);
}

TEST_F(SearchRowsTest, TheMoreChannelsRowHandsOverEveryResultAndTheText)
{
    base::Json given;
    ScreenRouter::shared().registerRoute(routes::kMoreChannels, [&](const base::Json& parameters) {
        given = parameters;
        return std::make_shared<ui::ViewController>();
    });
    auto search = std::make_shared<HNPSearchViewController>();
    auto navigation = std::make_shared<ui::NavigationController>(search);
    auto window = std::make_shared<ui::Window>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    ui.settle();
    const base::Json records = {
        {{"kind_id", "1"}, {"bbs_kind", "摄影"}}, {{"kind_id", "2"}}, {{"kind_id", "3"}}, {{"kind_id", "4"}}};
    search->openMoreChannels("摄影", records);
    ui.settle();
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(given, (base::Json{{"searchStr", "摄影"}, {"channels", records}}));
}

} // namespace
