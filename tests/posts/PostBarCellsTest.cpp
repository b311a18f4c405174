/*
 * Checks two kinds of post row, the post bar's KRTiebaPostCell and the recommended
 * HNPTiebaPostCell, by reading back the frames, texts, colours and pictures they end up with. The
 * usual path is makePost for the data, place to set the post, frame the cell and lay it out, and
 * then a look at the cell's views. The static height functions are run on the same posts, so the
 * height asked of a table and the layout inside the row have to agree. Screen size, interface
 * language, image cache and stored login are shared state, and a test that needs a particular
 * value sets it before the layout that reads it.
 */
#include "posts/public/HNPTiebaPostCell.h"
#include "posts/public/KRTiebaPostCell.h"
#include "posts/public/PostPictureRow.h"

#include "core/net/ApiUrl.h"
#include "core/store/PostLockedSQL.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "models/followed/PindaoFocusSQL.h"
#include "support/LongWordsLanguage.h"
#include "support/ServiceTest.h"
#include "support/VelmoraTest.h"
#include "support/WholePicture.h"

#include "base/KeyedArchive.h"
#include "gfx/Font.h"
#include "gfx/TextMeasure.h"
#include "kits/ImageCache.h"
#include "ui/Screen.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace velmora::test;

namespace {

// Holds 67 full-width characters, about 67 × 18 = 1206 points in the 18-point font. Two full lines
// of the widest screen tested, 414 points, take at most 828, so a shorter text could stop reaching
// the line cap.
const std::string kLongTitle
    = "一篇标题很长的帖子，长得足以在任何一种屏幕上折成三行以上，好让行数的上限显出来："
      "周末去山里走了一圈，拍了些照片，顺便记下路线和几家小店";

// Goes through KRPostListCell::make because this cell's views are built in a hook that has to run
// after construction; HNPTiebaPostCell is created with make_shared directly.
std::shared_ptr<KRTiebaPostCell> tiebaCell()
{
    return KRPostListCell::make<KRTiebaPostCell>();
}

// Picture ids count up from 501, so five pictures give 501 to 505 and a row that takes three
// should show 501, 502 and 503. Counts, flag and image ids keep the defaults of Post, and every
// post gets the id 9001 unless the test changes it.
std::shared_ptr<Post> makePost(const std::string& title, size_t pictures = 0)
{
    auto post = std::make_shared<Post>();
    post->postId = "9001";
    post->title = title;
    post->userName = "山里人";
    post->createTime = "3分钟前";
    post->pindaoName = "徒步";
    for (size_t i = 0; i < pictures; ++i)
        post->imageList.push_back(std::to_string(501 + i));
    return post;
}

// Looks at direct children only and compares pointers, so a view nested deeper in the host does
// not count.
bool isSubview(const ui::View& host, const std::shared_ptr<ui::View>& view)
{
    const auto& subviews = host.subviews();
    return std::find(subviews.begin(), subviews.end(), view) != subviews.end();
}

// The tile array has a fixed size, so its length says nothing about the post. A tile counts as
// shown when it is attached to the host; whether it is hidden is not looked at.
size_t picturesShown(const ui::View& host, const std::array<std::shared_ptr<ui::Button>, 3>& imgs)
{
    return static_cast<size_t>(
        std::count_if(imgs.begin(), imgs.end(), [&](const auto& b) { return isSubview(host, b); }));
}

// Searches the view tree instead of the cell's own tag list, so a button dropped from the list but
// left on screen is still found.
std::vector<std::shared_ptr<KRVOpproveButton>> tagsIn(const ui::View& host)
{
    std::vector<std::shared_ptr<KRVOpproveButton>> tags;
    for (const auto& view : host.subviews())
        if (auto tag = std::dynamic_pointer_cast<KRVOpproveButton>(view))
            tags.push_back(tag);
    return tags;
}

// An empty colour asks for the default grey tag. The kind is text, which lets a test pass one that
// is not a number.
KRVMineOpproveTagModel tag(
    const std::string& name, const std::string& color = "", const std::string& kind = "12")
{
    KRVMineOpproveTagModel model;
    model.group_name = name;
    model.label_color = color;
    model.kind_id = kind;
    return model;
}

class PostBarCellsTest : public VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        // The expected texts, such as 赞 and 1.0万, are the Chinese ones, so the language is fixed
        // before any cell is built.
        QLLocalizable::initUserLanguageToChinese();
    }
    // A cell placed in a row of the given height and laid out, as the table does.
    template <typename Cell> void place(Cell& cell, const std::shared_ptr<Post>& post, float rowHeight)
    {
        cell.setPost(post);
        // The height given is that of the whole row. KRTiebaPostCell takes 8 points off it for the
        // band between rows, so its frame reads back shorter than what is set here.
        cell.setFrame({0, 0, ui::Screen::main().size().width, rowHeight});
        cell.layoutIfNeeded();
    }
};

// The author's head shows their whole picture, as every list of members does.
TEST_F(PostBarCellsTest, TheAuthorsHeadShowsTheWholePicture)
{
    auto post = makePost("周末去了趟西山");
    post->userImageId = 7004;
    // The picture has to be in the cache before the cell is placed, under the very address the
    // cell will ask for: the same id and the width 64. A different width makes a different key and
    // the head would not find it.
    kits::ImageCache::shared().store(
        framedPicture(), ApiUrl::getImageUrlStrFromID(post->userImageId, 64), false);
    auto cell = tiebaCell();
    place(*cell, post, 200);
    expectWholePicture(*cell->headBtn());
}

// The channel's icon in a recommended post's row shows the whole picture, as the author's head does.
TEST_F(PostBarCellsTest, TheChannelsIconShowsTheWholePicture)
{
    auto post = makePost("周末去了趟西山");
    post->kind_img_id = 6004;
    // The channel's icon is looked up by kind_img_id at width 40, not by the author's image id at
    // 64.
    kits::ImageCache::shared().store(framedPicture(), ApiUrl::getImageUrlStrFromID(6004, 40), false);
    auto cell = std::make_shared<HNPTiebaPostCell>();
    place(*cell, post, HNPTiebaPostCell::getCellHeightByPost(*post));
    expectWholePicture(*cell->headBtn());
}

// A post's pictures, sent at twice their tile's width, fill their tiles scaled down: shown at their
// pixel size, a tile would hold only the middle of each.
TEST_F(PostBarCellsTest, PostPicturesFillTheirTilesScaledDown)
{
    using Tiles = std::array<std::shared_ptr<ui::Button>, PostPictureRow::kMaxPictures>;
    // Both cells live outside the table of rows because the lambdas capture them by reference and
    // hand out references to their tiles.
    auto plain = tiebaCell();
    auto recommend = std::make_shared<HNPTiebaPostCell>();
    // Each shows the post in its row and hands back its picture tiles.
    const std::pair<const char*, std::function<const Tiles&(const std::shared_ptr<Post>&)>> rows[] = {
        {"post bar",
            [&](const std::shared_ptr<Post>& post) -> const Tiles& {
                place(*plain, post, KRTiebaPostCell::getCellHeightByPost(*post));
                // The lambda names its reference return type because a deduced one would copy the
                // array, and the std::function would then return a reference to a temporary.
                return plain->imgs();
            }},
        {"recommended",
            [&](const std::shared_ptr<Post>& post) -> const Tiles& {
                place(*recommend, post, HNPTiebaPostCell::getCellHeightByPost(*post));
                return recommend->imgs();
            }},
    };
    const auto post = makePost("周末去了趟西山", 3);
    for (const auto& [row, show] : rows) {
        SCOPED_TRACE(row);
        // The first call to show only serves to learn the tile's width. The cast drops the
        // fraction, as the requested width does: a tile of 96.657 points gives 193.314 and so 193.
        const int pictureWidth = static_cast<int>(2 * show(post)[0]->frame().width());
        // These are the ids makePost gives to three pictures.
        for (int64_t id = 501; id <= 503; ++id)
            kits::ImageCache::shared().store(
                framedPicture(pictureWidth), ApiUrl::getImageUrlStrFromID(id, pictureWidth), false);
        // The post is shown a second time now that the cache holds its pictures, so the tiles can
        // pick them up.
        for (const auto& tile : show(post)) {
            // Names the failing tile by its x position, since the three tiles are otherwise alike.
            SCOPED_TRACE(tile->frame().x());
            expectWholePicture(*tile, pictureWidth);
        }
    }
}

TEST_F(PostBarCellsTest, RowHeightsFollowTheScreenWidthAndTheTitle)
{
    // The picture row is (SW - 30) × 0.3333 wide and 0.64349 of that high.
    struct Case {
        double screen;
        double pictureHeight;
    };
    // For 320 points the tile is 290 × 0.3333 = 96.657 wide and 96.657 × 0.64349 = 62.19781 high.
    for (const Case c : {Case{320, 62.19781}, Case{375, 73.99395}, Case{414, 82.35848}}) {
        SCOPED_TRACE(c.screen);
        // The title and cell height functions take only a post, so the width they wrap to has to
        // come from the screen; it must be set before they are called.
        ui::Screen::main().setSize({c.screen, 667});
        EXPECT_NEAR(PostPictureRow::pictureHeight(c.screen), c.pictureHeight, 1e-4);

        const float oneLine = static_cast<float>(gfx::Font::systemFont(18).lineHeight());
        // A title of nothing but spaces and line breaks counts as no title, and its height is
        // exactly 0, not one empty line.
        const auto empty = makePost("  \n ");
        // The trailing line break must be trimmed before measuring, or this title would take two
        // lines.
        const auto shortTitle = makePost(" 山顶 \n");
        const auto longTitle = makePost(kLongTitle);
        EXPECT_EQ(KRTiebaPostCell::getPostTitleHeightByPost(*empty), 0);
        EXPECT_NEAR(KRTiebaPostCell::getPostTitleHeightByPost(*shortTitle), oneLine, 0.01);
        // At most two lines of the 18-point font.
        EXPECT_NEAR(KRTiebaPostCell::getPostTitleHeightByPost(*longTitle), 2 * oneLine, 0.01);

        // 117 points is what a post bar row takes without title and pictures; the title's height
        // and the picture row are added to it.
        EXPECT_FLOAT_EQ(KRTiebaPostCell::getCellHeightByPost(*empty), 117);
        EXPECT_FLOAT_EQ(KRTiebaPostCell::getCellHeightByPost(*shortTitle),
            KRTiebaPostCell::getPostTitleHeightByPost(*shortTitle) + 117);
        EXPECT_NEAR(KRTiebaPostCell::getCellHeightByPost(*makePost(kLongTitle, 1)),
            2 * oneLine + 117 + c.pictureHeight, 0.01);
        // Five pictures take the same row as one.
        EXPECT_NEAR(KRTiebaPostCell::getCellHeightByPost(*makePost("", 5)), 117 + c.pictureHeight, 1e-4);

        // The recommend row has no line cap; its fonts grow by a point past 400 points.
        const double hnpLine = gfx::Font::systemFont(c.screen > 400 ? 17 : 16).lineHeight();
        EXPECT_NEAR(HNPTiebaPostCell::getPostTitleHeightByPost(*shortTitle), hnpLine, 0.01);
        // More than 2.5 lines can only be three or more, which shows that the post bar's cap of
        // two does not apply here.
        EXPECT_GT(HNPTiebaPostCell::getPostTitleHeightByPost(*longTitle), 2.5 * hnpLine);
        EXPECT_FLOAT_EQ(HNPTiebaPostCell::getCellHeightByPost(*empty), 86);
        EXPECT_FLOAT_EQ(HNPTiebaPostCell::getCellHeightByPost(*shortTitle),
            HNPTiebaPostCell::getPostTitleHeightByPost(*shortTitle) + 86);
        // With pictures the fixed part is 95 instead of 86, so a picture row costs 9 points beyond
        // its own height.
        EXPECT_NEAR(HNPTiebaPostCell::getCellHeightByPost(*makePost("", 3)), 95 + c.pictureHeight, 1e-4);
    }
}

TEST_F(PostBarCellsTest, RecommendTitleStopsAtTheFirstPicture)
{
    struct Case {
        std::string title;
        std::string shown;
    };
    // The cases are a picture at the very start, which leaves nothing to show; text before a
    // picture, which is kept and trimmed; and a title without pictures, which is shown whole.
    for (const Case& c : {Case{"[img:77]山顶的风", ""}, Case{" 山顶 [img:77]的风[img:78]", "山顶"},
             Case{"没有图片", "没有图片"}}) {
        SCOPED_TRACE(c.title);
        const auto post = makePost(c.title);
        auto cellPtr = std::make_shared<HNPTiebaPostCell>();
        auto& cell = *cellPtr;
        place(cell, post, HNPTiebaPostCell::getCellHeightByPost(*post));
        EXPECT_EQ(cell.postTitleLab()->text(), c.shown);
        // The height must be zero exactly when the label is empty, otherwise the row would reserve
        // a blank line or squeeze out a visible title.
        EXPECT_EQ(HNPTiebaPostCell::getPostTitleHeightByPost(*post) == 0, c.shown.empty());
    }
}

TEST_F(PostBarCellsTest, CountsShowShortTextsAndTheWordsOfZero)
{
    auto post = makePost("山顶");
    // From ten thousand on the count is shortened to units of 万 with one decimal, so 10000 reads
    // 1.0万.
    post->readNum = 10000;
    post->zan = 0;
    post->replyNum = 0;
    auto cellPtr = tiebaCell();
    auto& cell = *cellPtr;
    place(cell, post, KRTiebaPostCell::getCellHeightByPost(*post));
    EXPECT_EQ(cell.browseBtn()->currentTitle(), "1.0万");
    // The two rows treat zero differently: here praise falls back to its bare word and the reply
    // count goes blank, while the recommended row below writes 0赞 and 0评论.
    EXPECT_EQ(cell.praiseBtn()->currentTitle(), "赞");
    EXPECT_EQ(cell.replyBtn()->currentTitle(), "");
    // The time label joins the creation time and the channel name with three spaces.
    EXPECT_EQ(cell.timeLab()->text(), "3分钟前   徒步");

    auto recommendPtr = std::make_shared<HNPTiebaPostCell>();

    auto& recommend = *recommendPtr;
    place(recommend, post, HNPTiebaPostCell::getCellHeightByPost(*post));
    EXPECT_EQ(recommend.praiseBtn()->currentTitle(), "0赞");
    EXPECT_EQ(recommend.replyBtn()->currentTitle(), "0评论");

    post->zan = 25;
    post->replyNum = 7;
    // The same post object is placed again after its counts changed, so the cell has to read them
    // afresh instead of keeping the earlier titles.
    place(cell, post, KRTiebaPostCell::getCellHeightByPost(*post));
    EXPECT_EQ(cell.praiseBtn()->currentTitle(), "25");
    EXPECT_EQ(cell.replyBtn()->currentTitle(), "7");
    // The counts stand at the row's right end, the reply count last.
    const ui::Rect reply = cell.replyBtn()->frame();
    EXPECT_DOUBLE_EQ(reply.maxX(), cell.bounds().width() - 10);
    // The buttons are laid out from the right: reply ends 10 points before the cell's edge and
    // praise ends 11 points before reply begins, so a wider reply count pushes praise to the left.
    EXPECT_DOUBLE_EQ(cell.praiseBtn()->frame().maxX(), reply.x() - 11);
}

TEST_F(PostBarCellsTest, LongTitlesWrapWithinTheirLabels)
{
    const auto post = makePost(kLongTitle);
    auto tieba = tiebaCell();
    place(*tieba, post, KRTiebaPostCell::getCellHeightByPost(*post));
    auto recommend = std::make_shared<HNPTiebaPostCell>();
    place(*recommend, post, HNPTiebaPostCell::getCellHeightByPost(*post));
    const auto whole = recommend->postTitleLab();
    // Asks the label how tall its text would be at the width it was given; more than two lines
    // shows that the recommended row still holds the title uncut.
    EXPECT_GT(whole->sizeThatFits({whole->frame().width(), 0}).height, 2 * whole->font().lineHeight());
    // The post-bar row keeps two lines of it, the second ending in an ellipsis.
    const auto two = tieba->postTitleLab();
    EXPECT_EQ(two->numberOfLines(), 2);
    const auto drawn = two->drawnText();
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(drawn->cut);
    // Ink taller than one and a half lines means that a second line was really drawn and not just
    // allowed for.
    EXPECT_GT(drawn->ink.height(), 1.5 * two->font().lineHeight());
    // Leaves one point of tolerance for glyphs that reach slightly past the label's lower edge.
    EXPECT_LE(drawn->ink.maxY(), two->bounds().height() + 1);
}

TEST_F(PostBarCellsTest, CellsLeaveABandBetweenRowsAndPlaceTheCountsAtTheBottom)
{
    const auto post = makePost("山顶", 2);
    const float height = KRTiebaPostCell::getCellHeightByPost(*post);
    auto cellPtr = tiebaCell();
    auto& cell = *cellPtr;
    place(cell, post, height);
    // The row height includes the band of 8 points and the cell gives it up in its own frame. The
    // counts are then placed from that reduced height, 28 points above the cell's bottom.
    EXPECT_DOUBLE_EQ(cell.frame().height(), height - 8);
    EXPECT_DOUBLE_EQ(cell.replyBtn()->frame().y(), height - 8 - 28);
    // The counts sit below the pictures.
    EXPECT_GE(cell.replyBtn()->frame().y(), cell.imgs()[0]->frame().maxY());
}

TEST_F(PostBarCellsTest, ReusedCellShowsOnlyTheNewPostsPicturesAndTags)
{
    auto cellPtr = tiebaCell();
    auto& cell = *cellPtr;
    const auto first = makePost("第一篇", 5);
    // Tags are handed over apart from the post and before it is placed, because the layout
    // arranges them.
    cell.setOpproveArray({tag("认证摄影师"), tag("向导", "#3399ff")});
    place(cell, first, KRTiebaPostCell::getCellHeightByPost(*first));
    // The post has five pictures, but the row has only three tiles.
    EXPECT_EQ(picturesShown(cell, cell.imgs()), 3u);
    EXPECT_EQ(tagsIn(cell).size(), 2u);
    EXPECT_NE(cell.nextTagBtnCenterY(), 0);

    const auto second = makePost("第二篇", 1);
    // Setting a new post is not relied on to remove tags, so the list is emptied explicitly, as
    // reuse for an untagged author needs.
    cell.setOpproveArray({});
    place(cell, second, KRTiebaPostCell::getCellHeightByPost(*second));
    EXPECT_EQ(picturesShown(cell, cell.imgs()), 1u);
    EXPECT_TRUE(tagsIn(cell).empty());
    // Zero stands for having no tags; with tags it holds the centre line of the last one, from
    // which the time and the read count are placed.
    EXPECT_EQ(cell.nextTagBtnCenterY(), 0);
    // Without tags the time sits under the name again.
    EXPECT_DOUBLE_EQ(cell.timeLab()->frame().y(), cell.nameLab()->frame().height() + 16);

    auto recommendPtr = std::make_shared<HNPTiebaPostCell>();

    auto& recommend = *recommendPtr;
    place(recommend, first, HNPTiebaPostCell::getCellHeightByPost(*first));
    EXPECT_EQ(picturesShown(recommend, recommend.imgs()), 3u);
    // The height of 100 is arbitrary, since only the attached tiles are counted.
    place(recommend, makePost("没有图片"), 100);
    EXPECT_EQ(picturesShown(recommend, recommend.imgs()), 0u);
}

// The band above a row goes with the row value: a row that opened a channel home's list and is shown
// again further down drops it, and the flag moves up with it.
TEST_F(PostBarCellsTest, TheTopBandFollowsTheRowValue)
{
    auto cell = tiebaCell();
    const auto post = makePost("第一篇");
    // One cell goes through both changes, losing the band and getting it back, so a state that
    // sticks after reuse would show.
    for (bool band : {true, false, true}) {
        SCOPED_TRACE(band);
        cell->configure({post, band});
        cell->setFrame({0, 0, ui::Screen::main().size().width, KRTiebaPostCell::getCellHeightByPost(*post)});
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->lineImgView()->isHidden(), !band);
        // The flag is moved down by the 8 points of the band and sits at the very top without it.
        EXPECT_DOUBLE_EQ(cell->tagImgView()->frame().y(), band ? 8 : 0);
        EXPECT_EQ(cell->post(), post);
    }
}

TEST_F(PostBarCellsTest, TagsTakeTheirColoursAndWrapToASecondRow)
{
    // The narrow screen makes the four tags too wide for one row, which the search for a wrapped
    // tag below depends on.
    ui::Screen::main().setSize({320, 568});
    auto cellPtr = tiebaCell();
    auto& cell = *cellPtr;
    const auto post = makePost("山顶");
    cell.setOpproveArray({tag("资深户外摄影师", "#3399ff", "31"), tag("认证向导", "", "32"),
        tag("山地救援志愿者", "", "33"), tag("营地主理人", "", "abc")});
    place(cell, post, KRTiebaPostCell::getCellHeightByPost(*post));

    const auto& tags = cell.tagBtnArrM();
    ASSERT_EQ(tags.size(), 4u);
    // A tag with its own colour gets white text on it; one with an empty colour gets black text on
    // light grey.
    EXPECT_EQ(tags[0]->backgroundColor(), ui::Color::rgb(0x33, 0x99, 0xff));
    EXPECT_EQ(tags[0]->currentTitleColor(), ui::Color::white(1));
    EXPECT_EQ(tags[1]->backgroundColor(), ui::Color::rgb(0xe2, 0xe2, 0xe2));
    EXPECT_EQ(tags[1]->currentTitleColor(), ui::Color::black());
    EXPECT_EQ(tags[0]->tag(), 31);
    // The kind id becomes the button's tag number, 31 for the first. The text abc has no number in
    // it and gives 0 instead of failing.
    EXPECT_EQ(tags[3]->tag(), 0);
    for (const auto& t : tags)
        EXPECT_DOUBLE_EQ(t->frame().height(), 13);

    // The first row starts after the grade badge, on its centre line.
    const ui::Rect name = cell.nameLab()->frame();
    EXPECT_DOUBLE_EQ(tags[0]->frame().x(), cell.gradeLabel()->frame().maxX() + 5);
    EXPECT_DOUBLE_EQ(tags[0]->frame().midY(), cell.gradeLabel()->frame().midY());
    // Some tag moves to a second row that starts right of the name, 15 points below its centre.
    const auto wrapped = std::find_if(tags.begin(), tags.end(),
        [&](const auto& t) { return std::abs(t->frame().x() - (name.maxX() + 5)) < 1e-9; });
    ASSERT_NE(wrapped, tags.end());
    EXPECT_NEAR((*wrapped)->frame().midY(), name.midY() + 15, 1e-4);
    // The time text and the read count follow the last tag down.
    EXPECT_NEAR(cell.timeLab()->frame().midY(), cell.nextTagBtnCenterY() + 16, 1e-4);
    EXPECT_NEAR(cell.browseBtn()->frame().midY(), cell.nextTagBtnCenterY() + 13, 1e-4);
    // The last tag's centre lies below the name's, so the last tag is on a wrapped row and the
    // offsets above were checked against a moved position.
    EXPECT_GT(cell.nextTagBtnCenterY(), name.midY());

    // A tap on a tag does nothing here.
    tags[0]->sendActionsForControlEvents(ui::TouchUpInside);
}

TEST_F(PostBarCellsTest, SelectingARowMarksThePostReadAndGreysItsTitle)
{
    const ui::Color unread = ui::Color::rgb(42, 49, 55);
    const ui::Color read = ui::Color::rgb(137, 137, 137);
    {
        auto post = makePost("山顶");
        post->postId = "7001";
        auto cellPtr = tiebaCell();
        auto& cell = *cellPtr;
        place(cell, post, KRTiebaPostCell::getCellHeightByPost(*post));
        EXPECT_EQ(cell.postTitleLab()->textColor(), unread);
        cell.setSelected(true);
        EXPECT_EQ(cell.postTitleLab()->textColor(), read);
        EXPECT_TRUE(post->isLocked);
        // Runs the layout once more, because a pass that chose the colour without regard to the
        // read state would turn the title dark again.
        cell.layoutSubviews();
        EXPECT_EQ(cell.postTitleLab()->textColor(), read);
    }
    {
        auto post = makePost("山顶");
        post->postId = "7002";
        auto cellPtr = std::make_shared<HNPTiebaPostCell>();
        auto& cell = *cellPtr;
        place(cell, post, HNPTiebaPostCell::getCellHeightByPost(*post));
        EXPECT_EQ(cell.postTitleLab()->textColor(), unread);
        cell.setSelected(true);
        EXPECT_EQ(cell.postTitleLab()->textColor(), read);
        EXPECT_TRUE(post->isLocked);
    }
    // Reads through a store object of its own, so the ids must have been written by the selection
    // and not merely flagged on the post.
    PostLockedSQL store;
    EXPECT_TRUE(store.isExistingByPostId("7001"));
    EXPECT_TRUE(store.isExistingByPostId("7002"));
    // 9001 is the id makePost gives by default, and no such post has been selected here, so
    // selecting must not mark others.
    EXPECT_FALSE(store.isExistingByPostId("9001"));

    // A post read earlier is grey from the start; the unread colour comes back on a reused cell.
    auto earlier = makePost("山顶");
    earlier->isLocked = true;
    auto cellPtr = tiebaCell();
    auto& cell = *cellPtr;
    place(cell, earlier, 150);
    EXPECT_EQ(cell.postTitleLab()->textColor(), read);
    // The new post is unread, so the grey left by the previous one has to be replaced and not just
    // kept.
    place(cell, makePost("新帖"), 150);
    EXPECT_EQ(cell.postTitleLab()->textColor(), unread);
}

TEST_F(PostBarCellsTest, RecommendBadgesFollowTheFlagsInEveryLanguage)
{
    struct Case {
        long flag;
        bool top, elite, hot;
        double chinesePraiseX;
    };
    LongWordsLanguage longWords(home() + "/long-words",
        {{"置顶", "Pinned to the top"}, {"精华", "Best of all"}, {"热门", "Much read"}});
    // Bits 1, 2 and 4: top, elite, hot; the others show nothing here. The flags' names are the same
    // in every language; the badges read the language's words, whole: as wide as them (the design's
    // 22 points in Chinese) and as tall as their letters, one after another before the counts.
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        // Praise starts at x 10 with no badges. The top badge moves it by 26 to 36, elite and hot
        // together by 56 to 66, and all three to 10 + 26 + 56 = 92. The extra bit 8 in the last
        // case changes nothing.
        for (const Case& c : {Case{0, false, false, false, 10}, Case{1, true, false, false, 36},
                 Case{2 | 4, false, true, true, 66}, Case{1 | 2 | 4 | 8, true, true, true, 92}}) {
            SCOPED_TRACE(c.flag);
            auto post = makePost("山顶");
            post->flag = c.flag;
            auto cellPtr = std::make_shared<HNPTiebaPostCell>();
            auto& cell = *cellPtr;
            place(cell, post, HNPTiebaPostCell::getCellHeightByPost(*post));
            EXPECT_EQ(!cell.setTopBtn()->isHidden(), c.top);
            EXPECT_EQ(!cell.eliteBtn()->isHidden(), c.elite);
            EXPECT_EQ(!cell.hotBtn()->isHidden(), c.hot);
            // Exact positions hold only for the Chinese words; in other languages the badges widen
            // with their text, so only order and fit are checked.
            if (std::string(language) == "zh-Hans") {
                EXPECT_DOUBLE_EQ(cell.praiseBtn()->frame().x(), c.chinesePraiseX);
            }
            EXPECT_EQ(cell.setTopBtn()->currentTitle(), localized("置顶"));
            EXPECT_EQ(cell.eliteBtn()->currentTitle(), localized("精华"));
            EXPECT_EQ(cell.hotBtn()->currentTitle(), localized("热门"));
            // Carries the right edge of the last visible badge along, so each next one, and
            // finally the praise button, must start beyond it. Hidden badges are skipped because
            // they take no place.
            double right = 0;
            for (const auto& badge : {cell.setTopBtn(), cell.eliteBtn(), cell.hotBtn()}) {
                if (badge->isHidden())
                    continue;
                const auto drawn = badge->titleLabel()->drawnText();
                ASSERT_TRUE(drawn);
                EXPECT_FALSE(drawn->cut) << drawn->text;
                // The ink is measured in the label's coordinates and must be converted to the
                // badge's before it can be compared with the badge's bounds.
                const ui::Rect ink = badge->titleLabel()->convertRectTo(drawn->ink, badge.get());
                EXPECT_TRUE(badge->bounds().contains(ink)) << drawn->text;
                EXPECT_GE(badge->frame().height(), 12);
                EXPECT_GT(badge->frame().minX(), right);
                right = badge->frame().maxX();
            }
            EXPECT_GT(cell.praiseBtn()->frame().minX(), right);
        }
        if (std::string(language) != "zh-Hans") {
            // Makes sure a real translation was found; if the Chinese key came back instead, the
            // width checks would pass without testing longer words.
            EXPECT_NE(localized("热门"), "热门");
        }
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

// Keeps the post of every tap, so a test can tell how often the delegate was called and with which
// object.
class Follows : public HNPTiebaPostCellDelegate {
public:
    void followBtnClick(HNPTiebaPostCell&, ui::Button&, const std::shared_ptr<Post>& post) override
    {
        posts.push_back(post);
    }
    std::vector<std::shared_ptr<Post>> posts;
};

// The button hides only if the member is logged in and the stored list holds the channel's id with
// the kind drunmel_pd. Channel 42 meets both when logged in; 43 is listed with another kind and 44
// is not listed, so both keep the button.
TEST_F(PostBarCellsTest, FollowButtonHidesOnlyForAMemberWhoFollowsTheChannel)
{
    ASSERT_TRUE(base::KeyedArchive::archiveRootObject(
        base::parseJson(R"({"list":[{"id":42,"kind":"drunmel_pd"},{"id":43,"kind":"other"}]})").value(),
        PindaoFocusSQL::pathForUidForTesting("20001"), PindaoFocusSQL::kRootKey));
    struct Case {
        bool logined;
        int32_t channel;
        bool shown;
    };
    for (const Case& c :
        {Case{false, 42, true}, Case{true, 42, false}, Case{true, 43, true}, Case{true, 44, true}}) {
        SCOPED_TRACE(testing::Message() << c.logined << " " << c.channel);
        ASSERT_TRUE(SQLDataBase::defaultManager().updateValue("20001", "phone_uid"));
        // Login is switched through the phone value alone: the uid stays set in every case, so a
        // uid without a phone must count as logged out.
        ASSERT_TRUE(SQLDataBase::defaultManager().updateValue(c.logined ? "13912345678" : "", "phone"));
        auto post = makePost("山顶");
        post->pindaoID = c.channel;
        auto cell = std::make_shared<HNPTiebaPostCell>();
        cell->setPost(post);
        EXPECT_EQ(!cell->attentionBtn()->isHidden(), c.shown);
    }
}

TEST_F(PostBarCellsTest, FollowTapReachesTheDelegateWithThePost)
{
    auto post = makePost("山顶");
    auto cell = std::make_shared<HNPTiebaPostCell>();
    cell->setPost(post);
    // Without a delegate a tap does nothing.
    cell->attentionBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    auto follows = std::make_shared<Follows>();
    cell->setDelegate(follows);
    cell->attentionBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_EQ(follows->posts.size(), 1u);
    // Compares pointers: the delegate gets the very post the cell was given, not a copy.
    EXPECT_EQ(follows->posts[0], post);
}

// Reads back the requests a test server received, where the tests above put their pictures
// straight into the cache.
class PostBarPicturesTest : public ServiceTest { };

TEST_F(PostBarPicturesTest, PicturesAreRequestedAtTwiceTheirWidth)
{
    ui::Screen::main().setSize({320, 568});
    const auto post = makePost("山顶", 5);
    auto cell = tiebaCell();
    cell->setPost(post);
    cell->setFrame({0, 0, 320, KRTiebaPostCell::getCellHeightByPost(*post)});
    cell->layoutIfNeeded();
    // The second tile starts after the left margin of 10, one tile of 96.657 and a gap of 5, which
    // makes 111.657.
    EXPECT_NEAR(cell->imgs()[1]->frame().x(), 96.657 + 5 + 10, 1e-3);
    EXPECT_NEAR(cell->imgs()[0]->frame().width(), 96.657, 1e-3);
    EXPECT_NEAR(cell->imgs()[0]->frame().height(), 62.198, 1e-3);
    // Four requests are expected, three pictures and the avatar. Waiting until idle afterwards
    // gives a surplus request for the fourth or fifth picture time to arrive and fail the
    // comparison.
    ASSERT_TRUE(pumpUntil([&] { return server().requests("comm/comm_img").size() >= 4; }));
    waitUntilIdle();
    std::vector<std::string> ids;
    for (const auto& request : server().requests("comm/comm_img")) {
        if (request.param("id") == "0")
            continue; // the avatar
        // Twice 96.657 is 193.314, and the request carries only the whole part.
        EXPECT_EQ(request.param("w"), "193");
        ids.push_back(request.param("id"));
    }
    // Requests may arrive in any order, so the ids are sorted before they are compared.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"501", "502", "503"}));
}

} // namespace
