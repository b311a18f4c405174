/*
 * Checks the circle list's row by building posts from JSON, filling an HNPCircleContentCell as a
 * list would, and reading back the frames, texts and hidden flags of its subviews. circlePost()
 * makes the post, row() and fill() hand it to a cell and lay it out, and a second fill() on the
 * same cell stands for reuse. A row's height is computed from the post alone, before any cell is
 * laid out, so the computed height and the layout have to agree. Screen size, user language and
 * settings are shared state: a test sets them before it makes its row, and the tests that switch
 * language go back to zh-Hans at the end.
 */
#include "posts/public/HNPCircleContentCell.h"
#include "support/LongWordsLanguage.h"
#include "support/ServiceTest.h"
#include "support/SettingsDocument.h"
#include "support/WholePicture.h"

#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/store/PostLockedSQL.h"
#include "core/util/QLLocalizable.h"

#include "base/Json.h"
#include "gfx/TextMeasure.h"
#include "kits/ImageCache.h"
#include "ui/LayoutCheck.h"
#include "ui/Screen.h"
#include "ui/UIDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// Text that does not parse fails the test but does not stop it: the post is then built from an
// empty object, so the caller still gets a result to work with and the failure message carries the
// JSON.
std::shared_ptr<Post> circlePost(const std::string& json)
{
    auto record = base::parseJson(json);
    EXPECT_TRUE(record) << json;
    return Post::getPostByJson(record ? *record : base::Json::object(), 60);
}

// How a list sells its posts. fill() turns this into the cell's two flags, of which at most one is
// set; Plain clears both, which matters when a cell that was filled for a paid channel is reused.
enum class Channel { Plain, Money, Points };

class CircleContentCellTest : public ServiceTest {
protected:
    // The base fixture is set up first, then the language is fixed to Chinese, because the
    // expected texts and the widths derived from them are Chinese unless a test switches the
    // language itself.
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
    }

    // A row as the list makes it: flags, post, tags, then laid out at its row height.
    std::shared_ptr<HNPCircleContentCell> row(const std::shared_ptr<Post>& shown,
        Channel channel = Channel::Plain, const std::vector<KRVMineOpproveTagModel>& tags = {})
    {
        auto cell = std::make_shared<HNPCircleContentCell>();
        fill(*cell, shown, channel, tags);
        return cell;
    }

    // Works on a cell that already exists, so that a test can call it again to reuse a row. The
    // flags go in before the post and the tags, and the frame comes last, since its height depends
    // on the post and on whether the channel is a paid one.
    static void fill(HNPCircleContentCell& cell, const std::shared_ptr<Post>& shown, Channel channel,
        const std::vector<KRVMineOpproveTagModel>& tags = {})
    {
        cell.setBuyMoneyPostChannel(channel == Channel::Money);
        cell.setBuyGiftPostChannel(channel == Channel::Points);
        cell.setPost(shown);
        cell.setOpproveArray(tags);
        const double width = ui::Screen::main().size().width;
        // The cell takes one point off the height it is given, so one is added here to leave it
        // exactly the height that getCellHeightByPost() asked for. Without it the views placed
        // from the bottom edge would sit a point too high.
        cell.setFrame(
            {0, 0, width, HNPCircleContentCell::getCellHeightByPost(*shown, channel != Channel::Plain) + 1});
        cell.layoutIfNeeded();
    }

    // Measures a title independently of the cell: 16-point type, or 17 on screens wider than 400
    // points, wrapped at the screen width less 20. At 375 that is 16-point type in 355 points; at
    // 414 it is 17-point type in 394.
    static double titleHeight(const std::string& title)
    {
        const double width = ui::Screen::main().size().width;
        return gfx::measureText(title, gfx::Font::systemFont(width > 400 ? 17 : 16), {width - 20, 0}).height;
    }

    // The same measure for the preview, whose type is two points smaller than the title's on
    // either side of the 400-point limit. It has no line limit, so the two-line cap has to be
    // worked out by the caller from the height of one line.
    static double previewHeight(const std::string& text)
    {
        const double width = ui::Screen::main().size().width;
        return gfx::measureText(text, gfx::Font::systemFont(width > 400 ? 15 : 14), {width - 20, 0}).height;
    }
};

// Must stay longer than two lines at every width used here. Its 79 characters are nearly all a
// full em wide, and the widest screen, 414 points, fits about 26 of them on a line at 15 points,
// so it needs more than three lines even there.
const char* const kLongPreview
    = "从北门进山，沿着溪谷一路向上，大约三个小时能到山顶。路上有两处补水点，记得带够水和干粮。"
      "下山走南坡，坡度缓一些，但是碎石多，要穿防滑的鞋。天黑之前一定要下山。";

// The author's head shows their whole picture, as every list of members does.
TEST_F(CircleContentCellTest, TheAuthorsHeadShowsTheWholePicture)
{
    auto shown = std::make_shared<Post>();
    shown->postId = "9001";
    shown->title = "周末去了趟西山";
    shown->userName = "苏苏";
    shown->userImageId = 7004;
    // The picture goes into the cache before the row is made, under the URL for the author's
    // picture id at size 44. The head has to ask for that same id and size to find it.
    kits::ImageCache::shared().store(
        framedPicture(), ApiUrl::getImageUrlStrFromID(shown->userImageId, 44), false);
    expectWholePicture(*row(shown)->headBtn());
}

// Checks the height sum part by part: 83 points of fixed room, plus the wrapped title, plus either
// the preview or the pictures. A blank title adds nothing, and white space around a title is not
// measured.
TEST_F(CircleContentCellTest, RowHeightsFollowTheScreenWidth)
{
    for (double width : {320.0, 375.0, 414.0}) {
        ui::Screen::main().setSize({width, 667});
        const double t = titleHeight("周末去爬山");
        // One picture's height: a third of the width left after 26 points of margins and gaps,
        // times the picture's aspect. At 320 that is 294 * 0.3333 = 97.99 wide and 97.99 * 0.64349
        // = 63.06 high.
        const double picture = (width - 24 - 2) * 0.3333 * 0.64349;
        const double oneLine = previewHeight("一行的高度");
        struct Case {
            const char* what;
            std::string json;
            bool buyChannel;
            double expected;
        };
        // Built anew for each width, because the expected sums hold text and picture heights that
        // depend on it. A post with pictures gets 93 points of fixed room instead of 83, and its
        // content adds nothing. In a paid channel only content_simple counts, and leaving it out
        // gives the same height as an empty one.
        const Case cases[] = {
            {"plain", R"({"subject": " 周末去爬山\n"})", false, t + 83},
            {"short preview", R"({"subject": "周末去爬山", "content": "短短一句"})", false,
                t + 83 + previewHeight("短短一句")},
            {"preview cut at its picture", R"({"subject": "周末去爬山", "content": "短短一句[img:5]后面"})",
                false, t + 83 + previewHeight("短短一句")},
            {"two-line cap",
                R"({"subject": "周末去爬山", "content": ")" + std::string(kLongPreview) + R"("})", false,
                t + 83 + 2 * oneLine + 0.5},
            {"pictures", R"({"subject": "周末去爬山", "content": "不算", "img_list": ["5102"],
                "img_wh": {"w5102": 640, "h5102": 320}})",
                false, t + 93 + picture},
            {"paid channel, free preview",
                R"({"subject": "周末去爬山", "content": ")" + std::string(kLongPreview)
                    + R"(", "content_simple": "短短一句"})",
                true, t + 83 + previewHeight("短短一句")},
            // The row shows the free preview alone: no blank where the content would go.
            {"paid channel, empty free preview",
                R"({"subject": "周末去爬山", "content": "短短一句", "content_simple": ""})", true, t + 83},
            {"paid channel, no free preview", R"({"subject": "周末去爬山", "content": "短短一句"})", true,
                t + 83},
            {"no title", R"({"subject": "   "})", false, 83},
        };
        // The tolerance absorbs rounding in the fractional picture and text heights, while an
        // error of half a point, such as losing the 0.5 added to two capped lines, still fails.
        for (const Case& c : cases)
            EXPECT_NEAR(HNPCircleContentCell::getCellHeightByPost(*circlePost(c.json), c.buyChannel),
                c.expected, 0.01)
                << width << " " << c.what;
    }
}

// The fixed numbers here hold for a screen 375 points wide. With no tags the title starts at 43,
// the lowest position the head leaves it.
TEST_F(CircleContentCellTest, PlainRowPlacesTitleTimeAndCounts)
{
    auto cell = row(circlePost(R"({"subject": "周末去爬山", "create_time": 1765650000, "praise_num": 12345,
        "reply_num": 3, "user_name": "阿青"})"));
    EXPECT_EQ(cell->postTitleLab()->frame().minY(), 43);
    const double timeHeight = std::ceil(cell->timeLabel()->sizeThatFits({}).height);
    // The time label is half the screen wide and ends 10 points from the right edge: 375 - 187.5 -
    // 10 = 177.5 is its left side. It starts at 28 and the title at 43, which leaves it 15 points
    // of height before the two would touch.
    EXPECT_EQ(cell->timeLabel()->frame(), (ui::Rect{375 - 187.5 - 10, 28, 187.5, timeHeight}));
    EXPECT_FALSE(cell->timeLabel()->isHidden());
    EXPECT_TRUE(cell->buyPriceLabel()->isHidden());
    EXPECT_TRUE(cell->buyPriceImageV()->isHidden());
    // From ten thousand up the count is given in units of 万 with one decimal: 12345 / 10000 =
    // 1.2345, shown as 1.2. Smaller counts, like the 3 replies, are written out.
    EXPECT_EQ(cell->praiseBtn()->currentTitle(), "1.2万赞");
    EXPECT_EQ(cell->replyBtn()->currentTitle(), "3评论");
    // Neither badge: the counts start at the left margin, the comments right after the praises.
    EXPECT_EQ(cell->praiseBtn()->frame().minX(), 10);
    EXPECT_EQ(cell->replyBtn()->frame().minX(), cell->praiseBtn()->frame().maxX());
    EXPECT_EQ(cell->praiseBtn()->frame().minY(), cell->bounds().height() - 24);
}

// The preview shows a post's faces as faces, in the preview's own font.
TEST_F(CircleContentCellTest, ThePreviewDrawsFaces)
{
    auto cell
        = row(circlePost(R"({"subject": "标题", "content": "走了一趟西山[f001][f014]，不算累[img:6001]"})"));
    // The attributed text is what carries the faces: each marker such as [f001] becomes an
    // attachment, so no "[f" may be left in the string. The [img:6001] marker ends the preview and
    // must not count as a face.
    const auto& shown = cell->postContentLabel()->attributedText();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->string().find("[f"), std::string::npos) << shown->string();
    size_t faces = 0;
    // Adds up the length of each attachment run rather than counting runs, because two
    // neighbouring faces with equal attributes may be held in a single run.
    for (const auto& run : shown->runs())
        faces += run.attributes->attachment ? run.range.length : 0;
    EXPECT_EQ(faces, 2u);
    EXPECT_EQ(shown->attributesAt(0).font, cell->postContentLabel()->font());
}

// A long title wraps onto every line it was measured with, and the time above it stays clear of
// it in every language.
TEST_F(CircleContentCellTest, ALongTitleShowsWholeClearOfTheTime)
{
    // Thirty-four characters, which at 16 points need two lines in the 355 points of a 375-point
    // screen. The limit of 1.5 line heights used below lies between one line and two, so it tells
    // them apart without relying on exact line spacing.
    const std::string title = "西山活动资料包：路线、报名表、照片和离线地图，还有去年的轨迹和补给点";
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        auto cell = row(circlePost(R"({"subject": ")" + title + R"(", "create_time": 1765650000})"));
        const auto shown = cell->postTitleLab();
        EXPECT_EQ(shown->frame().height(), HNPCircleContentCell::getPostTitleHeightByPost(*cell->post()));
        EXPECT_GT(shown->frame().height(), 1.5 * titleHeight("一"));
        // The frame's height alone does not prove that the text wrapped: a label limited to one
        // line would pass with a two-line frame. What was drawn is therefore checked too, both for
        // being cut and for the height of its ink.
        const auto drawn = shown->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_FALSE(drawn->cut) << "cut to one line within two lines' height";
        EXPECT_GT(drawn->ink.height(), 1.5 * titleHeight("一"));
        const auto time = cell->timeLabel();
        const auto timeDrawn = time->drawnText();
        ASSERT_TRUE(timeDrawn);
        EXPECT_FALSE(timeDrawn->cut);
        EXPECT_LE(time->frame().maxY(), shown->frame().minY());
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

// The flag decides the badges in every language; the badges read the language's words, as wide as
// them (the design's 22 points in Chinese), the counts after them.
TEST_F(CircleContentCellTest, BadgesShowOneFlagTopFirstInEveryLanguage)
{
    // The flag is read as a choice and not as two independent switches for the view: 3 shows the
    // top badge alone. The last field is where the counts start in Chinese, where a badge is 22
    // points wide from the left margin of 10: 10 + 22 + 4 = 36 after the top badge, 10 + 22 + 8 =
    // 40 after the elite one.
    struct Case {
        int flag;
        bool top;
        bool elite;
        double chineseCountsAt;
    };
    const Case cases[]
        = {{0, false, false, 10}, {1, true, false, 36}, {2, false, true, 40}, {3, true, false, 36}};
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        QLLocalizable::setUserlanguage(language);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " flag " + std::to_string(c.flag));
            auto cell
                = row(circlePost(R"({"subject": "标题", "post_flag": )" + std::to_string(c.flag) + "}"));
            EXPECT_EQ(!cell->setTopBtn()->isHidden(), c.top);
            EXPECT_EQ(!cell->eliteBtn()->isHidden(), c.elite);
            // The gap differs by badge, 4 points after the top one and 8 after the elite one. It
            // is taken from the badge's real right edge, so the check holds for words of any
            // length; only Chinese is also held to fixed numbers.
            const double countsAt = c.top ? cell->setTopBtn()->frame().maxX() + 4
                : c.elite                 ? cell->eliteBtn()->frame().maxX() + 8
                                          : 10;
            EXPECT_EQ(cell->praiseBtn()->frame().minX(), countsAt);
            if (std::string(language) == "zh-Hans") {
                EXPECT_EQ(countsAt, c.chineseCountsAt);
            }
            // Both titles are checked whichever badge is showing, so a hidden badge has to carry
            // the current language's word as well.
            EXPECT_EQ(cell->setTopBtn()->currentTitle(), QLLocalizable::localizedString("置顶"));
            EXPECT_EQ(cell->eliteBtn()->currentTitle(), QLLocalizable::localizedString("精华"));
        }
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

// In a paid channel the price takes the time's place at the right of the head. Money is written
// with its sign and two decimals, points as a bare number with an icon before it, and the count of
// buyers appears only when it is above zero.
TEST_F(CircleContentCellTest, PaidChannelsShowPriceCountAndTimeByKind)
{
    // Left open after pay_value on purpose: each use appends the value, the buyers and the closing
    // brace. The full content is present next to an empty content_simple, so a row that fell back
    // to the content would show up in the checks on the preview.
    const std::string paid
        = R"({"subject": "付费路书", "content": "完整的内容", "content_simple": "", "pay_value": )";
    auto money = row(circlePost(paid + R"(1.5, "pay_num": 23})"), Channel::Money);
    EXPECT_EQ(money->buyPriceLabel()->text(), "¥ 1.50");
    EXPECT_FALSE(money->buyPriceLabel()->isHidden());
    EXPECT_EQ(money->buyCountLabel()->text(), "23人购买");
    EXPECT_FALSE(money->buyCountLabel()->isHidden());
    EXPECT_TRUE(money->timeLabel()->isHidden());
    EXPECT_TRUE(money->buyPriceImageV()->isHidden());
    EXPECT_EQ(money->buyPriceLabel()->frame().maxX(), 375 - 10);
    EXPECT_EQ(money->buyPriceLabel()->frame().minY(), 15);
    EXPECT_EQ(money->buyCountLabel()->frame().minX(), money->replyBtn()->frame().maxX() + 5);
    // The free preview is empty: nothing shown, and no room kept for it.
    EXPECT_EQ(money->postContentLabel()->text(), "");
    EXPECT_EQ(money->postContentLabel()->frame().height(), 0);

    auto points = row(circlePost(paid + R"(30, "pay_num": 0})"), Channel::Points);
    EXPECT_EQ(points->buyPriceLabel()->text(), "30");
    EXPECT_FALSE(points->buyPriceImageV()->isHidden());
    // The icon is placed from the price label's left edge, 5 points away and centred on it, so it
    // moves with the length of the price while the price keeps its distance from the right edge.
    EXPECT_EQ(points->buyPriceImageV()->frame().maxX(), points->buyPriceLabel()->frame().minX() - 5);
    EXPECT_EQ(points->buyPriceImageV()->center().y, points->buyPriceLabel()->center().y);
    EXPECT_TRUE(points->buyCountLabel()->isHidden());
    EXPECT_TRUE(points->timeLabel()->isHidden());
}

// How many bought a paid post reads as each language says it, not a count before a verb ("12 Buy").
TEST_F(CircleContentCellTest, TheBuyersCountReadsAsItsLanguageSaysIt)
{
    const std::string paid = R"({"subject": "付费路书", "pay_value": 1.5, "pay_num": 12})";
    // In the Tibetan text the number stands inside the phrase, with words on both sides. Joining a
    // number and a word cannot give that, so each language needs a pattern of its own with a place
    // for the number.
    const std::pair<const char*, const char*> cases[] = {
        {"zh-Hans", "12人购买"},
        {"en", "12 bought"},
        {"bo-CN", "མི་12ཡིས་ཉོས།"},
    };
    for (const auto& [language, expected] : cases) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        EXPECT_EQ(row(circlePost(paid), Channel::Money)->buyCountLabel()->text(), expected);
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

// Runs each pay_value through both paid channels. Money must come out to the exact hundredth,
// points as a whole number rounded to the nearest, and a value that cannot be used shows as zero
// in both.
TEST_F(CircleContentCellTest, PricesShowExactlyInMoneyAndAsWholePoints)
{
    struct Case {
        const char* payValue;
        const char* money;
        const char* points;
    };
    // 19.99 rounds up to 20 points, while 2.5 goes to 2, the even neighbour. 16777217 is 2^24 + 1,
    // which a float cannot hold, and 92233720368547758.07 is the largest signed 64-bit number when
    // counted in hundredths; it is quoted because a double would lose its last digits. A third
    // decimal, as in 1.005, or a value beyond that range, as 1e17, gives zero. Numbers in quotes
    // are accepted.
    const Case cases[] = {
        {"0.1", "¥ 0.10", "0"},
        {"0.29", "¥ 0.29", "0"},
        {"19.99", "¥ 19.99", "20"},
        {"1e2", "¥ 100.00", "100"},
        {R"("3.10")", "¥ 3.10", "3"},
        {"2.5", "¥ 2.50", "2"},
        {"16777217", "¥ 16777217.00", "16777217"},
        {R"("92233720368547758.07")", "¥ 92233720368547758.07", "92233720368547758"},
        {"-3", "¥ -3.00", "-3"},
        {"1.005", "¥ 0.00", "0"},
        {"1e17", "¥ 0.00", "0"},
        {R"("abc")", "¥ 0.00", "0"},
        {"null", "¥ 0.00", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payValue);
        auto shown = circlePost(std::string(R"({"subject": "付费路书", "pay_value": )") + c.payValue + "}");
        EXPECT_EQ(row(shown, Channel::Money)->buyPriceLabel()->text(), c.money);
        EXPECT_EQ(row(shown, Channel::Points)->buyPriceLabel()->text(), c.points);
    }
}

// With the switch on, the price and count labels are taken out of the cell rather than hidden, and
// the time shows even in a paid channel, at the price's height of 15. Turning the switch off later
// does not bring them back into a cell that already lost them.
TEST_F(CircleContentCellTest, TradingSwitchTakesPriceAndCountAwayForTheCellsLife)
{
    editSetting([&](KRAppSetting& s) { s.openPostTradingAuth = true; });
    auto cell = row(
        circlePost(R"({"subject": "付费路书", "pay_value": 1.5, "pay_num": 23, "create_time": 1765650000})"),
        Channel::Money);
    EXPECT_EQ(cell->buyPriceLabel()->superview(), nullptr);
    EXPECT_EQ(cell->buyCountLabel()->superview(), nullptr);
    EXPECT_FALSE(cell->timeLabel()->isHidden());
    EXPECT_EQ(cell->timeLabel()->frame(), (ui::Rect{375 - 187.5 - 10, 15, 187.5, 22}));

    // The same cell is filled again after the switch is off. Its labels must still have no
    // superview, so code that handles a reused row cannot count on them being in the view tree.
    editSetting([&](KRAppSetting& s) { s.openPostTradingAuth = false; });
    fill(*cell, circlePost(R"({"subject": "另一篇", "pay_value": 2, "pay_num": 5})"), Channel::Money);
    EXPECT_EQ(cell->buyPriceLabel()->superview(), nullptr);
    EXPECT_EQ(cell->buyCountLabel()->superview(), nullptr);
}

TEST_F(CircleContentCellTest, PicturesReplaceThePreviewAndAreAskedAtTwiceTheirWidth)
{
    ui::Screen::main().setSize({320, 568});
    auto cell = row(
        circlePost(R"({"subject": "山顶日出", "content": "不显示", "img_list": ["11", "12", "13", "14", "15"],
        "img_wh": {"w11": 640, "h11": 320, "w12": 640, "h12": 320, "w13": 640, "h13": 320, "w14": 640,
        "h14": 320, "w15": 640, "h15": 320}})"));
    EXPECT_TRUE(cell->postContentLabel()->isHidden());
    // A picture view counts as shown when it has a superview; imgs() may also hold views that are
    // not in use. Five pictures are given and three may show.
    std::vector<ui::Rect> shown;
    for (const auto& picture : cell->imgs())
        if (picture->superview())
            shown.push_back(picture->frame());
    ASSERT_EQ(shown.size(), 3u);
    // On a 320-point screen a picture is (320 - 26) * 0.3333 = 97.99 wide. The second starts after
    // the left margin, the first picture and a 5-point gap: 10 + 97.99 + 5 = 112.99.
    EXPECT_NEAR(shown[0].width(), 97.99, 0.005);
    EXPECT_NEAR(shown[0].height(), 63.06, 0.005);
    EXPECT_NEAR(shown[1].minX(), 10 + 97.99 + 5, 0.01);
    EXPECT_EQ(shown[0].minY(), cell->postContentLabel()->frame().maxY() + 8);

    auto pictureRequests = [this] {
        std::vector<standin::Request> pictures;
        // Leaves out requests for id 0, which is none of this post's pictures, so that the wait
        // and the width check below see only the ids from img_list.
        for (const auto& request : server().requests("comm/comm_img"))
            if (request.param("id") != "0")
                pictures.push_back(request);
        return pictures;
    };
    ASSERT_TRUE(pumpUntil([&] { return pictureRequests().size() >= 3; }));
    // Twice the width is 195.98, and the request carries it cut to a whole number, 195, not
    // rounded to 196.
    for (const auto& request : pictureRequests())
        EXPECT_EQ(request.param("w"), "195") << request.param("id");

    // The same cell reused for a post without pictures shows none of the former ones.
    fill(*cell, circlePost(R"({"subject": "没有图"})"), Channel::Plain);
    for (const auto& picture : cell->imgs())
        EXPECT_EQ(picture->superview(), nullptr);
    EXPECT_FALSE(cell->postContentLabel()->isHidden());
}

// The cell keeps the shared post and not a copy, so selecting the row sets isLocked on the object
// the test holds. The read mark is also stored by post id, and the title turns from near black to
// grey at once.
TEST_F(CircleContentCellTest, SelectingARowMarksItsPostRead)
{
    auto shown = circlePost(R"({"post_id": 9101, "subject": "周末去爬山"})");
    auto cell = row(shown);
    EXPECT_EQ(cell->postTitleLab()->textColor(), gfx::Color::rgb(42, 49, 55));
    cell->setSelected(true);
    EXPECT_TRUE(shown->isLocked);
    EXPECT_EQ(cell->postTitleLab()->textColor(), gfx::Color::rgb(137, 137, 137));
    EXPECT_TRUE(PostLockedSQL().isExistingByPostId("9101"));
    // A row made for the read post again starts grey.
    EXPECT_EQ(row(shown)->postTitleLab()->textColor(), gfx::Color::rgb(137, 137, 137));
}

// Numbers the tags upwards from 3201 in the order given, so a test can tell which one was tapped.
// The name fills two fields of the record.
std::vector<KRVMineOpproveTagModel> circleTags(std::initializer_list<const char*> names)
{
    std::vector<KRVMineOpproveTagModel> records;
    int kind = 3201;
    for (const char* name : names)
        records.push_back({name, "#2ba84a", name, std::to_string(kind++)});
    return records;
}

TEST_F(CircleContentCellTest, TagsWrappingToASecondRowMoveTheTitle)
{
    ui::Screen::main().setSize({320, 568});
    auto shown = circlePost(R"({"subject": "装备清单", "user_name": "老马", "user_level": 9, "pm": 1})");
    // Set by hand after parsing, so the width of the time, and with it the room left for tags,
    // does not depend on the clock.
    shown->createTime = "12:30";
    auto cell
        = row(shown, Channel::Plain, circleTags({"装备顾问", "资深领队", "户外救援志愿者", "摄影达人"}));
    const auto& buttons = cell->tagBtnArrM();
    ASSERT_EQ(buttons.size(), 4u);
    // Each tag 5 points wider than its text.
    EXPECT_EQ(buttons[0]->frame().height(), 13);
    // Compared with 4.9 rather than 5, to leave room for rounding in the measured width.
    EXPECT_GT(buttons[0]->frame().width(), buttons[0]->sizeThatFits({0, 0}).width + 4.9);
    const ui::Rect name = cell->nameLab()->frame();
    EXPECT_EQ(buttons[0]->center().y, cell->gradeLabel()->center().y);
    // Where the row ends the tags left out give way to the time; the rows below follow the last shown.
    std::shared_ptr<KRVOpproveButton> last;
    for (const auto& button : buttons)
        if (!button->isHidden())
            last = button;
    ASSERT_TRUE(last);
    EXPECT_EQ(cell->nextTagBtnCenterY(), last->center().y);
    EXPECT_EQ(last->center().y, name.midY() + 15);
    EXPECT_EQ(cell->postTitleLab()->frame().minY(), cell->nextTagBtnCenterY() + 16);

    // The same row reused for a post without tags puts the title back under the avatar.
    fill(*cell, circlePost(R"({"subject": "没有认证"})"), Channel::Plain, {});
    EXPECT_TRUE(cell->tagBtnArrM().empty());
    // Zero stands for having no tags. It has to be reset on reuse, or the title would keep the
    // position it had below the former post's tags.
    EXPECT_EQ(cell->nextTagBtnCenterY(), 0);
    EXPECT_EQ(cell->postTitleLab()->frame().minY(), 43);
}

// The preview's two lines, the badges and the counts show whole and apart in every language, with
// certification tags on the name's line as well: the tags move the title only when they wrap.
TEST_F(CircleContentCellTest, ThePreviewBadgesAndCountsShowWholeAndApartInEveryLanguage)
{
    // Adds a made-up language whose badge and count words are much longer than the real ones, so
    // the bottom line is tested with less room than the shipped languages leave it.
    LongWordsLanguage longWords(home() + "/long-words",
        {{"置顶", "Pinned to the top"}, {"精华", "Best of all"}, {"赞", " likes"}, {"评论", " comments"}});
    auto window = std::make_shared<ui::Window>();
    window->setRootViewController(std::make_shared<ui::ViewController>());
    window->makeKeyAndVisible();
    // The variable has the same name as the namespace. Names before "::" are looked up among
    // namespaces and types only, so ui::LayoutRules below still means the namespace while
    // ui.settle() means the driver.
    ui::UIDriver ui;
    // The preview is kept to two lines on purpose.
    const ui::LayoutRules rules{
        {}, {{ui::LayoutFinding::Rule::Cut, "HNPCircleContentCell", "circle-row-preview", 2, "two lines"}}};
    const std::string tibetan = "ཉིན་མོ་གསུམ་ལ་རི་བོ་འདིའི་རྩེ་མོར་འགྲོ་བའི་ལམ་ཁ་ནི་ཧ་ཅང་ཡག་པོ་ཡོད། "
                                "ཆུ་དང་ཟས་འདང་ངེས་ཁྱེར་དགོས། ཉི་མ་ནུབ་གོང་ལ་རི་ནས་མར་འབབ་དགོས།";
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        QLLocalizable::setUserlanguage(language);
        // Flags 1 and 2 bring up one badge each, so both kinds are laid out next to the counts.
        for (int flag : {1, 2}) {
            for (const std::string& preview : {std::string(kLongPreview), tibetan}) {
                SCOPED_TRACE(std::string(language) + " flag " + std::to_string(flag) + " " + preview);
                auto cell = row(circlePost(R"({"subject": "周末去爬山的路线推荐", "user_name": "阿青",
                    "user_level": 5, "pm": 1, "praise_num": 128, "reply_num": 36, "post_flag": )"
                                    + std::to_string(flag) + R"(, "content": ")" + preview + R"("})"),
                    Channel::Plain, circleTags({"认证向导", "摄影达人"}));
                window->rootViewController()->view()->addSubview(cell);
                ui.settle();
                std::vector<std::string> findings;
                for (const auto& finding : ui.checkLayout(rules))
                    findings.push_back(finding.describe());
                EXPECT_EQ(findings, std::vector<std::string>{});
                // With two short tags on the name's own line the title starts 16 points below the
                // middle of that line, the same distance that is kept below a wrapped tag.
                EXPECT_EQ(cell->postTitleLab()->frame().minY(), cell->nameLab()->frame().midY() + 16);
                // Both lines of the preview show.
                const auto shown = cell->postContentLabel()->drawnText();
                ASSERT_TRUE(shown);
                EXPECT_GT(shown->ink.height(),
                    1.5 * gfx::measureText(preview, cell->postContentLabel()->font(), {0, 0}).height);
                // Takes the row out before the next one goes in. Rows left in the window would lie
                // on top of each other and turn up in the next layout check.
                cell->removeFromSuperview();
            }
        }
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

// Notes each tapped tag as "kind:name" in order, so that one comparison covers the number of calls
// and both arguments.
class TagListener : public HNPCircleContentCellDelegate {
public:
    void circleContentCellClickOpprove(const std::string& kindId, const std::string& name) override
    {
        taps.push_back(kindId + ":" + name);
    }
    std::vector<std::string> taps;
};

// A tag with a real kind is reported to the delegate; one whose kind is "0" is not, and a message
// on screen says so instead. The row sits in a visible window because the taps go through the
// driver, which needs the views on screen.
TEST_F(CircleContentCellTest, TagTapsReportTheChannelOrSayItIsMissing)
{
    auto page = std::make_shared<ui::ViewController>();
    auto window = std::make_shared<ui::Window>();
    window->setRootViewController(page);
    window->makeKeyAndVisible();
    auto records = circleTags({"认证向导"});
    records.push_back({"旧", "", "未找到的认证", "0"});
    auto cell = row(circlePost(R"({"subject": "周末去爬山", "user_name": "阿青"})"), Channel::Plain, records);
    page->view()->addSubview(cell);
    auto listener = std::make_shared<TagListener>();
    cell->delegate = listener;
    ui::UIDriver ui;
    ui.settle();

    ASSERT_TRUE(ui.tap(cell->tagBtnArrM()[0]));
    EXPECT_EQ(listener->taps, std::vector<std::string>{"3201:认证向导"});
    ASSERT_TRUE(ui.tap(cell->tagBtnArrM()[1]));
    // Still one entry: the second tap reached its button, as the line above asserts, but was not
    // passed on.
    EXPECT_EQ(listener->taps.size(), 1u);
    EXPECT_NE(ui.findText("未找到该认证"), nullptr);
}

// The cell shortens itself inside setFrame(), from 120 to 119 here, and keeps its origin. fill()
// makes up for this, so the two have to change together.
TEST_F(CircleContentCellTest, RowsAreOnePointShorterThanTheirSlot)
{
    HNPCircleContentCell cell;
    cell.setFrame({0, 50, 375, 120});
    EXPECT_EQ(cell.frame(), (ui::Rect{0, 50, 375, 119}));
}

// The time, or a paid post's price, at the head's right shows whole at every width, in every language
// and with any number of tags: the name is cut short and the tags give way, left out from the first
// that would reach it, never drawn over it.
TEST_F(CircleContentCellTest, TagsGiveWayToTheTimeAndPriceAtAnyWidth)
{
    struct Case {
        double width;
        size_t tags;
        Channel channel;
        const char* name;
        const char* time;
        // Tags with room enough before the time or price.
        size_t atLeast;
    };
    const Case cases[] = {
        {320, 1, Channel::Plain, "阿木", "12-18 09:30", 1},
        {320, 3, Channel::Plain, "阿木", "3 hours ago", 1},
        {320, 6, Channel::Plain, "阿木", "ཆུ་ཚོད་གསུམ་གྱི་སྔོན་ལ།", 0},
        {375, 2, Channel::Plain, "阿木", "ཆུ་ཚོད་གསུམ་གྱི་སྔོན་ལ།", 1},
        {375, 6, Channel::Plain, "阿木", "2026-12-18 09:30", 1},
        {414, 4, Channel::Plain, "阿木", "3 hours ago", 2},
        {414, 6, Channel::Plain, "阿木", "ཆུ་ཚོད་གསུམ་གྱི་སྔོན་ལ།", 1},
        {320, 2, Channel::Plain, "一个名字特别特别长的户外爱好者", "2026-12-18 09:30", 0},
        {320, 3, Channel::Points, "阿木", "", 1},
        {375, 6, Channel::Points, "一个名字特别特别长的户外爱好者", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::to_string(c.width) + " pt, " + std::to_string(c.tags) + " tags, " + c.name + ", " + c.time);
        ui::Screen::main().setSize({c.width, 568});
        auto shown = circlePost(std::string(R"({"subject": "周末去爬山", "user_level": 6, "pm": 1,
            "pay_value": 123456, "user_name": ")")
            + c.name + R"("})");
        shown->createTime = c.time;
        auto tags
            = circleTags({"户外救援志愿者", "资深领队", "装备顾问", "摄影达人", "认证向导", "夜跑团长"});
        // Keeps the first c.tags records. The list holds six names, so a case must not ask for
        // more: resize() would then add blank tags.
        tags.resize(c.tags);
        auto cell = row(shown, c.channel, tags);

        // What must show whole, and where its text falls.
        std::vector<ui::Rect> whole;
        for (const std::shared_ptr<ui::Label>& label : {cell->timeLabel(), cell->buyPriceLabel()}) {
            if (label->isHidden() || label->text().empty())
                continue;
            const auto text = label->drawnText();
            ASSERT_TRUE(text);
            EXPECT_FALSE(text->cut) << label->text();
            // Uses the ink of the text in the cell's coordinates instead of the label's frame. The
            // time label can be far wider than its text, and a tag may reach into the empty part
            // of it.
            whole.push_back(label->convertRectTo(text->ink, cell.get()));
        }
        ASSERT_FALSE(whole.empty());
        if (c.channel == Channel::Points)
            whole.push_back(cell->buyPriceImageV()->frame());

        // Starts with the fixed views on the name's line and grows by each visible tag, so every
        // tag is checked against all that were placed before it, earlier tags included.
        std::vector<ui::Rect> before
            = {cell->nameLab()->frame(), cell->gradeLabel()->frame(), cell->authorLabel()->frame()};
        size_t shownTags = 0;
        bool hiddenSeen = false;
        for (const auto& tag : cell->tagBtnArrM()) {
            if (tag->isHidden()) {
                hiddenSeen = true;
                continue;
            }
            // Left out from the first that does not fit: no later tag shows in its place.
            EXPECT_FALSE(hiddenSeen) << tag->currentTitle();
            ++shownTags;
            for (const ui::Rect& other : before)
                EXPECT_FALSE(tag->frame().intersects(other)) << tag->currentTitle();
            before.push_back(tag->frame());
        }
        for (const ui::Rect& view : before)
            for (const ui::Rect& kept : whole)
                EXPECT_FALSE(view.intersects(kept))
                    << view.x() << "," << view.y() << " " << view.width() << "x" << view.height() << " over "
                    << kept.x() << "," << kept.y() << " " << kept.width() << "x" << kept.height();
        // The tags that have room show; the first on the name's line, not moved down further than
        // the row's height allows for.
        EXPECT_GE(shownTags, c.atLeast);
        if (shownTags > 0) {
            EXPECT_EQ(cell->tagBtnArrM().front()->center().y, cell->gradeLabel()->center().y);
        }
        // The title starts under the lowest tag shown.
        double lowest = 0;
        for (const auto& tag : cell->tagBtnArrM())
            if (!tag->isHidden())
                lowest = std::max(lowest, tag->center().y);
        EXPECT_EQ(cell->postTitleLab()->frame().minY(), lowest != 0 ? lowest + 16 : 43);
    }
}

} // namespace
