/*
 * Checks the news row: its height worked out from a post alone, the places of title, pictures and
 * info line, and the grey of a row already read. Heights and picture sizes follow the screen's
 * width, so a test that needs a certain width sets it before it measures or builds a cell. The
 * cell then gets its frame, its post and a direct layout call, in that order. Only the picture
 * requests need the test server; the other tests run on the plain fixture.
 */
#include "posts/rows/PindaoHomeNewsCell.h"

#include "core/store/PostLockedSQL.h"
#include "core/util/QLLocalizable.h"

#include "support/LongWordsLanguage.h"
#include "support/ServiceTest.h"
#include "support/VelmoraTest.h"

#include "base/Json.h"
#include "gfx/Font.h"
#include "ui/Screen.h"

#include <cmath>
#include <set>
#include <string>

using namespace velmora::test;

namespace {

class PindaoHomeNewsCellTest : public VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
    }

    // Pictures get the ids 1 to n, each with its size under "w" and "h" plus the id: two of them
    // give "img_list":["1","2"] and w1, h1, w2, h2. The title goes in unescaped, so a backslash
    // and n in it become a line break when parsed, and extra has to start with a comma because it
    // follows the last member.
    static std::shared_ptr<Post> post(const std::string& title, int pictures, const std::string& extra = "")
    {
        std::string list, sizes;
        for (int i = 1; i <= pictures; ++i) {
            list += (i > 1 ? "," : "") + ("\"" + std::to_string(i) + "\"");
            sizes += (i > 1 ? "," : "")
                + ("\"w" + std::to_string(i) + "\":800,\"h" + std::to_string(i) + "\":600");
        }
        return Post::getPostByJson(
            base::parseJson("{\"post_id\":31,\"subject\":\"" + title + "\",\"img_list\":[" + list
                + "],\"img_wh\":{" + sizes + "}" + extra + "}")
                .value(),
            60);
    }

    // The cell is as wide as the screen is now, so a size set after this call does not reach it.
    // The height is the caller's and need not be the measured one.
    std::shared_ptr<PindaoHomeNewsCell> laidOut(std::shared_ptr<Post> shown, double height)
    {
        auto cell
            = KRPostListCell::make<PindaoHomeNewsCell>(ui::TableViewCellStyle::Default, "PindaoHomeNewsCell");
        cell->setFrame({0, 0, ui::Screen::main().size().width, height});
        cell->setPost(std::move(shown));
        cell->layoutSubviews();
        return cell;
    }
};

const std::string kOneLine = "短标题";
// Some 80 characters at 14 points run to over 1100 points, more than two lines even on the
// 414-point screen, so the two-line limit is what gets measured.
const std::string kLong
    = "这是一个非常非常长的标题，它需要三行或者更多行才能完整地显示出来，所以列表只量两行的高度，"
      "再多的文字也不会让这一行变得更高，无论屏幕是窄还是宽都是如此，这样更长一些";

TEST_F(PindaoHomeNewsCellTest, RowHeightsOnThreeScreenWidths)
{
    const double line = gfx::Font::systemFont(14).lineHeight();
    for (double width : {320.0, 375.0, 414.0}) {
        SCOPED_TRACE(width);
        ui::Screen::main().setSize({width, 700});
        // The 26 are 10 points at each edge and 3 in each of two gaps between three pictures. At
        // 320 that gives 0.3333 * 294 = 97.99 wide and 63.06 high.
        const double ph = 0.3333 * (width - 26) * 0.64349;
        struct Case {
            std::string title;
            int pictures;
            double height;
        };
        // Without pictures the title's lines, two at most, stand over 48 points, and a title of
        // blanks counts as none. One or two pictures set the height by themselves. From three on,
        // title and pictures are stacked: at 320 a one-line title gets 20 + 63.06 + 38 = 121.06
        // points added.
        const Case cases[] = {
            {kOneLine, 0, line + 48},
            {"", 0, 48},
            {"  \\n ", 0, 48},
            {kLong, 0, 2 * line + 48},
            // Beside one picture the title does not count.
            {kLong, 1, ph + 48},
            {kOneLine, 2, ph + 48},
            {kOneLine, 3, line + 20 + ph + 38},
            {kLong, 5, 2 * line + 20 + ph + 38},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.title + " / " + std::to_string(c.pictures));
            EXPECT_NEAR(PindaoHomeNewsCell::getCellHeightByPost(*post(c.title, c.pictures)), c.height, 0.01);
        }
    }
}

TEST_F(PindaoHomeNewsCellTest, PicturesBesideOrUnderTheTitleOnANarrowScreen)
{
    ui::Screen::main().setSize({320, 568});
    EXPECT_NEAR(PindaoHomeNewsCell::pictureWidth(), 97.99, 0.005);
    EXPECT_NEAR(PindaoHomeNewsCell::pictureHeight(), 63.06, 0.005);

    auto three = laidOut(post(kOneLine, 5), 140);
    ASSERT_EQ(three->postImages.size(), 3u);
    // Each picture starts one width and a 3-point gap after the last: 10, then 110.99, then
    // 211.98, rounded here. The other two of the five get no view.
    const double xs[] = {10, 111, 212};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(std::lround(three->postImages[i]->frame().x()), xs[i]);
        EXPECT_EQ(three->postImages[i]->superview(), three);
    }
    EXPECT_NEAR(three->postImages[0]->frame().y(), three->postTitleLabel->frame().maxY() + 10, 0.01);

    // Two pictures show as one at the right: it ends at 310, so it starts at 212.01 and the title
    // has to end at 202.01.
    auto two = laidOut(post(kLong, 2), 120);
    ASSERT_EQ(two->postImages.size(), 1u);
    EXPECT_NEAR(two->postImages[0]->frame().x(), two->postTitleLabel->frame().maxX() + 10, 0.01);
    EXPECT_NEAR(two->postImages[0]->frame().maxX(), 310, 0.01);
    EXPECT_NEAR(two->postTitleLabel->frame().height(),
        PindaoHomeNewsCell::getPostTitleHeightWithOneImageByPost(*post(kLong, 2)), 0.01);
}

TEST_F(PindaoHomeNewsCellTest, AReusedCellShowsNoPictureOfItsFormerPost)
{
    auto cell = laidOut(post(kOneLine, 3), 140);
    ASSERT_EQ(cell->postImages.size(), 3u);
    // A copy of the list keeps the old views alive, so their superview can still be asked after
    // the cell has dropped them.
    auto former = cell->postImages;

    cell->setPost(post("没有图片", 0));
    cell->layoutSubviews();
    EXPECT_TRUE(cell->postImages.empty());
    for (const auto& view : former)
        EXPECT_EQ(view->superview(), nullptr);
    EXPECT_EQ(cell->postTitleLabel->text(), "没有图片");
    EXPECT_EQ(cell->postTitleLabel->frame().width(), ui::Screen::main().size().width - 20);
}

TEST_F(PindaoHomeNewsCellTest, InfoLineShowsShortCountsBeforeTheTime)
{
    auto shown = post(kOneLine, 0, R"(,"praise_num":12345,"reply_num":10000,"user_name":"作者")");
    auto cell = laidOut(shown, 80);
    EXPECT_EQ(cell->postInfoLabel->text(), "粉丝1.2万  评论1.0万  " + shown->createTime);
    EXPECT_EQ(cell->userNameLabel->text(), "作者");
    // The name as wide as its words, the facts in the rest of the line.
    EXPECT_EQ(cell->userNameLabel->frame(), gfx::Rect(10, 57, 24, 13));
    // The name ends at 10 + 24 = 34, the facts start 10 points on at 44 and end at 345, 30 short
    // of the row's edge.
    EXPECT_EQ(cell->postInfoLabel->frame(), gfx::Rect(44, 57, 375 - 44 - 30, 13));
    EXPECT_EQ(cell->managerBtn->frame(), gfx::Rect(335, 40, 40, 40));
}

// "Fans 10.2K   Comments 15…" lost its time in the room a 120-point name left it: the fans, the
// comments and the time show whole in every language, after a short name or a long one; a long name
// beside long words gives way, ending in an ellipsis.
TEST_F(PindaoHomeNewsCellTest, TheFactsLineShowsWholeInEveryLanguage)
{
    // Swaps in long words for the two labels of the facts, to leave the name less room than any
    // real language tried here.
    LongWordsLanguage longWords(
        home() + "/long-words", {{"粉丝", "Followers"}, {"评论", " Comments written "}});
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        QLLocalizable::setUserlanguage(language);
        for (const char* name : {"苏苏", "一个名字很长很长很长的作者"}) {
            SCOPED_TRACE(std::string(language) + " " + name);
            auto shown = post(kOneLine, 0,
                R"(,"praise_num":102345,"reply_num":15021,"create_time":1765613340,"user_name":")"
                    + std::string(name) + "\"");
            auto cell = laidOut(shown, 80);
            const auto facts = cell->postInfoLabel->drawnText();
            ASSERT_TRUE(facts);
            EXPECT_FALSE(facts->cut) << facts->text;
            const auto author = cell->userNameLabel->drawnText();
            ASSERT_TRUE(author);
            // Both sides are compared as strings, since comparing the bare char pointers would
            // compare addresses. Just one of the eight pairings may cut the name.
            const bool givesWay
                = language == std::string(LongWordsLanguage::kCode) && std::string(name) != "苏苏";
            EXPECT_EQ(author->cut, givesWay) << author->text;
            EXPECT_NE(cell->postInfoLabel->text().find(shown->createTime), std::string::npos);
            EXPECT_LE(cell->userNameLabel->frame().maxX() + 10, cell->postInfoLabel->frame().minX());
            EXPECT_LE(cell->postInfoLabel->frame().maxX(), 375 - 30);
        }
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

// The id goes in as "0031" and is looked up as "31", so the zeros in front must not make it
// another post. The list variant of the parser is used because a reloaded post has to pick up its
// read mark from the store.
TEST_F(PindaoHomeNewsCellTest, SelectingARowMarksItReadAndAReloadKeepsItGrey)
{
    const std::string record = R"({"post_id":"0031","subject":"会被读过"})";
    auto shown = Post::getListPostByJson(base::parseJson(record).value(), 60);
    auto cell = laidOut(shown, 80);
    EXPECT_EQ(cell->postTitleLabel->textColor(), gfx::Color::black());

    cell->setSelected(true);
    EXPECT_TRUE(shown->isLocked);
    EXPECT_TRUE(PostLockedSQL().isExistingByPostId("31"));
    EXPECT_EQ(cell->postTitleLabel->textColor(), gfx::Color::rgb(137, 137, 137));

    // A reload builds new posts; the store marks this one read and the row draws it grey.
    auto reloaded = laidOut(Post::getListPostByJson(base::parseJson(record).value(), 60), 80);
    EXPECT_EQ(reloaded->postTitleLabel->textColor(), gfx::Color::rgb(137, 137, 137));

    // Deselecting writes nothing.
    auto other = laidOut(Post::getListPostByJson(base::parseJson(R"({"post_id":32})").value(), 60), 80);
    other->setSelected(false);
    EXPECT_FALSE(PostLockedSQL().isExistingByPostId("32"));
}

using PindaoHomeNewsPicturesTest = ServiceTest;

TEST_F(PindaoHomeNewsPicturesTest, PicturesAreAskedAtTwiceTheirWidth)
{
    ui::Screen::main().setSize({320, 568});
    // Of four pictures the first three are asked for. "00502" is requested as 502, though its
    // width is listed under the id as written. Twice 97.99 is 195.98, sent as 195, and the height
    // sent is twice that, 390.
    auto shown = Post::getPostByJson(
        base::parseJson(R"({"post_id":8,"subject":"图","img_list":["501","00502","503","504"],
        "img_wh":{"w501":800,"w00502":800,"w503":800,"w504":800}})")
            .value(),
        60);
    auto cell = KRPostListCell::make<PindaoHomeNewsCell>();
    cell->setFrame({0, 0, 320, PindaoHomeNewsCell::getCellHeightByPost(*shown)});
    cell->setPost(shown);
    cell->layoutSubviews();

    ASSERT_TRUE(pumpUntil([&] { return server().requests("comm/comm_img").size() >= 3; }));
    // A fourth request would come in by now, and the multisets below keep repeats, so a picture
    // asked for twice would show too.
    waitUntilIdle();
    // The transfers run side by side, so they may arrive in any order.
    std::multiset<std::string> ids, sizes;
    for (const auto& request : server().requests("comm/comm_img")) {
        ids.insert(request.param("id"));
        sizes.insert(request.param("w") + "x" + request.param("h"));
    }
    EXPECT_EQ(ids, (std::multiset<std::string>{"501", "502", "503"}));
    EXPECT_EQ(sizes, (std::multiset<std::string>{"195x390", "195x390", "195x390"}));
}

} // namespace
