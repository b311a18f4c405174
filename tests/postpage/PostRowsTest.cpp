#include "postpage/header/AttachmentHeadView.h"
#include "postpage/header/KRVHeadView.h"
#include "postpage/rows/HNPPushTableViewCell.h"
#include "postpage/rows/HotActivityPindaoTableCell2.h"
#include "posts/public/KRPostListCell.h"

#include "core/net/ApiUrl.h"
#include "core/store/PostLockedSQL.h"
#include "core/util/QLLocalizable.h"
#include "support/ServiceTest.h"
#include "support/VelmoraTest.h"
#include "support/WholePicture.h"

#include "gfx/Font.h"
#include "kits/ImageCache.h"
#include "ui/Screen.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

const std::string kLongTitle
    = "一篇标题很长的帖子，长得足以在任何一种屏幕上折成三行以上，好让行数的上限显出来："
      "周末去山里走了一圈，拍了些照片，顺便记下路线和几家小店";

// Posts from here share the id 9001, under which the read mark is later looked up. Picture ids
// count up from 501, so two pictures give 501 and 502.
std::shared_ptr<Post> makePost(const std::string& title, size_t pictures = 0)
{
    auto post = std::make_shared<Post>();
    post->postId = "9001";
    post->title = title;
    post->userName = "山里人";
    post->createTime = "3分钟前";
    post->zan = 5;
    post->replyNum = 7;
    for (size_t i = 0; i < pictures; ++i)
        post->imageList.push_back(std::to_string(501 + i));
    return post;
}

// Pictures are recognised as direct subviews that are buttons without user interaction; a button
// that takes taps is not counted.
size_t picturesOn(const ui::View& host)
{
    return static_cast<size_t>(
        std::count_if(host.subviews().begin(), host.subviews().end(), [](const auto& view) {
            auto button = std::dynamic_pointer_cast<ui::Button>(view);
            return button && !button->isUserInteractionEnabled();
        }));
}

class PostRowsTest : public VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
    }
};

TEST_F(PostRowsTest, RowHeightsFollowTheTitleThePicturesAndTheScreen)
{
    const double twoLines18 = 2 * gfx::Font::systemFont(18).lineHeight();
    const double twoLines16 = 2 * gfx::Font::systemFont(16).lineHeight();
    struct Case {
        const char* name;
        double screenWidth;
        std::string title;
        size_t pictures;
        // Title height plus 16, and with pictures one picture side plus 8 more. At 375 points the
        // side is 349 * 0.3333 = 116.3217, so a blank title gives 140.3217. The number of pictures
        // makes no difference.
        double push;
        // Title height plus 83, or plus 239 with pictures. The 156 points between them stay the
        // same at 320, 375 and 414 points, unlike the push row's square pictures.
        double card;
    };
    // A blank title has no height; a long one stops at two lines of its font.
    const std::vector<Case> cases = {
        {"blank, no pictures", 375, " \n\t \n", 0, 16, 83},
        {"blank, pictures", 375, "   ", 2, 16 + (375.0f - 26) * 0.3333 + 8, 239},
        {"blank, pictures, 320 points", 320, "", 5, 16 + 97.9902 + 8, 239},
        {"long, no pictures", 375, kLongTitle, 0, twoLines18 + 16, twoLines16 + 83},
        {"long, pictures, 414 points", 414, kLongTitle, 1, twoLines18 + 16 + (414.0f - 26) * 0.3333 + 8,
            twoLines16 + 239},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The height functions take no width and follow the main screen, so its size must be set
        // before they are called.
        ui::Screen::main().setSize({c.screenWidth, 667});
        const auto post = makePost(c.title, c.pictures);
        EXPECT_NEAR(HNPPushTableViewCell::getCellHeightByPost(*post), c.push, 1e-3);
        EXPECT_NEAR(HotActivityPindaoTableCell2::getCellHeightByPost(*post), c.card, 1e-3);
        EXPECT_EQ(KRPostListCell::getCellHeightByPost(*post), 44);
    }
    // One short line is one line high, not two.
    const auto shortTitle = makePost("山顶");
    // A whole point of tolerance allows for rounding in the measured height, yet still tells one
    // line from two.
    EXPECT_NEAR(HNPPushTableViewCell::getPostTitleHeightByPost(*shortTitle), twoLines18 / 2, 1);
    EXPECT_NEAR(HotActivityPindaoTableCell2::getPostTitleHeightByPost(*shortTitle), twoLines16 / 2, 1);
}

TEST_F(PostRowsTest, PushRowPutsTheBadgeBeforeTheTitleAndShowsThreeOfFivePictures)
{
    const auto post = makePost(kLongTitle, 5);
    auto cell = KRPostListCell::make<HNPPushTableViewCell>();
    cell->setPost(post);
    // The row height includes the 5 point gap. The cell is given the full height and takes the gap
    // off its own frame.
    const float rowHeight = HNPPushTableViewCell::getCellHeightByPost(*post);
    cell->setFrame({0, 0, 375, rowHeight});
    cell->layoutIfNeeded();

    // Rows stand 5 points apart.
    EXPECT_NEAR(cell->frame().height(), rowHeight - 5, 1e-3);
    const double title = HNPPushTableViewCell::getPostTitleHeightByPost(*post);
    // The badge sits before the title from the very first layout.
    EXPECT_EQ(cell->pushBtn()->frame(), (ui::Rect{12, 8 + title / 2 - 6, 22, 12}));
    EXPECT_EQ(cell->postTitleLab()->frame(), (ui::Rect{39, 8, 375 - 24 - 39, title}));
    EXPECT_EQ(cell->pushBtn()->currentTitle(), "推广");
    EXPECT_EQ(cell->postTitleLab()->textColor(), ui::Color::rgb(42, 49, 55));

    // Three sides and two gaps of 5 fill the row: with a side of 116.3217 the pictures start at
    // 12, 133.3217 and 254.6434.
    const double side = (375.0f - 26) * 0.3333;
    ASSERT_EQ(picturesOn(*cell), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const ui::Rect frame = cell->imgs()[i]->frame();
        EXPECT_NEAR(frame.x(), 12 + i * (side + 5), 1e-3) << i;
        EXPECT_NEAR(frame.y(), 8 + title + 8, 1e-3) << i;
        EXPECT_NEAR(frame.width(), side, 1e-3) << i;
        EXPECT_NEAR(frame.height(), side, 1e-3) << i;
    }
    EXPECT_NEAR(cell->bottomLineImgView()->frame().maxY(), rowHeight - 5, 1e-3);

    // Reused for a read post without pictures: no picture is left, the title is grey.
    auto plain = makePost("没有图片的帖子");
    plain->isLocked = true;
    cell->setPost(plain);
    // The plain post has its own height, so the frame is set again before the reused cell is laid
    // out.
    cell->setFrame({0, 0, 375, HNPPushTableViewCell::getCellHeightByPost(*plain)});
    cell->layoutIfNeeded();
    EXPECT_EQ(picturesOn(*cell), 0u);
    EXPECT_EQ(cell->postTitleLab()->text(), "没有图片的帖子");
    EXPECT_EQ(cell->postTitleLab()->textColor(), ui::Color::rgb(137, 137, 137));
}

TEST_F(PostRowsTest, CardShowsOnePictureAndAReusedCardWithoutOneShowsNone)
{
    // The blanks and the line break around the title are there to be trimmed from the label's
    // text.
    const auto post = makePost("  雨后的湖边\n", 3);
    HotActivityPindaoTableCell2 cell;
    cell.setDataSource(post);
    const float height = HotActivityPindaoTableCell2::getCellHeightByPost(*post);
    cell.setFrame({0, 0, 375, height});
    cell.layoutIfNeeded();
    const double title = HotActivityPindaoTableCell2::getPostTitleHeightByPost(*post);
    EXPECT_EQ(cell.postNameLab()->text(), "雨后的湖边");
    EXPECT_EQ(cell.postNameLab()->frame(), (ui::Rect{20, 15, 335, title}));
    EXPECT_FALSE(cell.postImgView()->isHidden());
    // The title starts at 15 and 10 points follow it, so the picture starts at title + 25. Its
    // height is 176 whatever the picture.
    EXPECT_EQ(cell.postImgView()->frame(), (ui::Rect{10, title + 25, 355, 176}));
    EXPECT_EQ(cell.postBg()->frame(), (ui::Rect{10, 5, 355, height - 10}));
    EXPECT_EQ(cell.userNameLab()->text(), "山里人  3分钟前");
    EXPECT_EQ(cell.praiseNumLab()->text(), "赞5   评论7");
    // The line starts 27 points above the card's end and is 12 high, so it stops 10 points above
    // the background's lower edge at height - 5. Both labels share this frame.
    EXPECT_EQ(cell.userNameLab()->frame(), (ui::Rect{20, height - 27, 335, 12}));
    EXPECT_EQ(cell.praiseNumLab()->frame(), cell.userNameLab()->frame());

    const auto plain = makePost("没有图片", 0);
    cell.setDataSource(plain);
    cell.setFrame({0, 0, 375, HotActivityPindaoTableCell2::getCellHeightByPost(*plain)});
    cell.layoutIfNeeded();
    EXPECT_TRUE(cell.postImgView()->isHidden());
    // A hidden picture also loses its frame, so the one from the previous post does not linger.
    EXPECT_EQ(cell.postImgView()->frame(), ui::Rect{});

    // Opening it records the read mark and greys the title.
    cell.lockedByPost(plain);
    EXPECT_TRUE(plain->isLocked);
    EXPECT_TRUE(PostLockedSQL().isExistingByPostId("9001"));
    EXPECT_EQ(cell.postNameLab()->textColor(), ui::Color::rgb(137, 137, 137));
    // Recolouring by itself leaves the post alone; it just picks black or grey for the title.
    cell.postTitleColorByLocked(false);
    EXPECT_EQ(cell.postNameLab()->textColor(), ui::Color::black());
}

TEST_F(PostRowsTest, AttachmentHeaderIsOneButtonAcrossTheHeader)
{
    ui::TableView table;
    auto header = AttachmentHeadView::headerViewWithTableView(table);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->reuseIdentifier(), "AttachmentHeadView");
    // The table is never laid out here, so the header gets its size by hand before the button is
    // measured against it.
    header->setFrame({0, 0, 375, 40});
    header->layoutIfNeeded();
    auto button = header->nameView();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->superview(), header->contentView());
    EXPECT_EQ(button->frame(), header->bounds());
    EXPECT_EQ(button->contentHorizontalAlignment(), ui::ContentHorizontalAlignment::Left);
}

class PostHeadViewTest : public ServiceTest { };

TEST_F(PostHeadViewTest, TheStripIsFilledFromThePostAndLaidOutInOneLine)
{
    // The height is 100 with or without a post, so a null pointer is accepted here.
    EXPECT_EQ(KRVHeadView::heightWith(nullptr), 100);
    auto head = std::make_shared<KRVHeadView>(ui::Rect{0, 0, 375, 100});
    EXPECT_TRUE(head->subviews().empty());

    auto post = makePost("标题");
    post->userImageId = 77;
    post->grade = 3;
    post->pm = 1;
    post->buyCount = 0;
    head->setPostMofel(post);
    EXPECT_EQ(KRVHeadView::heightWith(post.get()), 100);
    EXPECT_EQ(head->nameLabel()->text(), "山里人");
    EXPECT_EQ(head->timeLabel()->text(), "3分钟前");
    EXPECT_EQ(head->rightDownBtn()->currentTitle(), "0");
    EXPECT_EQ(head->powLabel()->authority(), 1);
    // Before the first layout the icon has no width, so its picture is asked at width 0.
    ASSERT_TRUE(pumpUntil([&] { return !server().requests("comm/comm_img").empty(); }));
    EXPECT_EQ(server().requests("comm/comm_img").front().param("w"), "0");

    // The parts are 30 point squares side by side. The button's x is 375 - 60 = 315, which leaves
    // 30 points to its right.
    head->layoutIfNeeded();
    EXPECT_EQ(head->iconView()->frame(), (ui::Rect{0, 0, 30, 30}));
    EXPECT_EQ(head->nameLabel()->frame(), (ui::Rect{30, 0, 30, 30}));
    EXPECT_EQ(head->levelLabel()->frame(), (ui::Rect{60, 0, 30, 30}));
    EXPECT_EQ(head->powLabel()->frame(), (ui::Rect{90, 0, 30, 30}));
    EXPECT_EQ(head->timeLabel()->frame(), (ui::Rect{30, 30, 30, 30}));
    EXPECT_EQ(head->rightDownBtn()->frame(), (ui::Rect{315, 30, 30, 30}));

    // A post without an authority keeps the badge's; the icon is now asked at twice its width.
    auto other = makePost("另一个");
    other->userImageId = 78;
    other->buyCount = 12;
    head->setPostMofel(other);
    EXPECT_EQ(head->powLabel()->authority(), 1);
    EXPECT_EQ(head->rightDownBtn()->currentTitle(), "12");
    ASSERT_TRUE(pumpUntil([&] { return server().requests("comm/comm_img").size() >= 2; }));
    // The icon is 30 wide after the layout, so the request says 2 * 30 = 60.
    EXPECT_EQ(server().requests("comm/comm_img").back().param("w"), "60");
}

// The author's head in the strip shows their whole picture, as every list of members does.
TEST_F(PostHeadViewTest, TheAuthorsHeadShowsTheWholePicture)
{
    auto head = std::make_shared<KRVHeadView>(ui::Rect{0, 0, 375, 100});
    // Laid out first, so the icon already has its 30 points and the picture is asked at width 60,
    // the size stored in the cache below. Without this the width would be 0 and the stored picture
    // would not match.
    head->layoutIfNeeded();
    auto post = makePost("标题");
    post->userImageId = 7004;
    kits::ImageCache::shared().store(framedPicture(), ApiUrl::getImageUrlStrFromID(7004, 60), false);
    head->setPostMofel(post);
    expectWholePicture(*head->iconView());
}

} // namespace
