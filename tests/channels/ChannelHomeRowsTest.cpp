/*
 * Builds channel rows and the order menu directly, gives them data and reads back their texts,
 * pictures and frames, without a server. Application rows load head images through the shared
 * image cache, so the tests that check those images store them under the expected addresses before
 * setting an item. Pinned rows and the menu depend on the main screen's width, which the layout
 * tests fix first. Several cases run on a cell that has already shown something else, because a
 * row must not keep what it showed before.
 */
#include "channeladmin/public/KRVPindaoAfficheCell.h"
#include "channels/home/PindaoHomeTopCell.h"
#include "channels/home/PindaoThemeTitleView.h"

#include "support/UIDriver.h"
#include "support/WholePicture.h"

#include "core/net/ApiUrl.h"
#include "core/util/TimeUtil.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <memory>
#include <string>

using namespace velmora::test;

namespace {

// Which state stamp the row shows; "" for none.
std::string stampOf(const ui::ImageView& view)
{
    // The stamp is recognised by shared pixels and not by name, so this relies on the row using
    // the same loaded image that Image::named returns. A picture that cannot be loaded is passed
    // over.
    for (const char* name : {"3.0_审核中.png", "3.0_通过.png", "3.0_fail.png"})
        if (auto image = gfx::Image::named(name); image && view.image().sharesPixelsWith(*image))
            return name;
    // A picture that is none of the three gives "other", so a wrong stamp cannot pass for a
    // missing one.
    return view.image().size().width > 0 ? "other" : "";
}

using ChannelHomeRowsTest = UITest;

TEST_F(ChannelHomeRowsTest, AnApplicationRowShowsItsApplicantTimeAndState)
{
    // Each head image its own width, so the button tells which address it was loaded from.
    for (const auto& [picture, width] : {std::pair{0, 11.0}, std::pair{88, 12.0}})
        kits::ImageCache::shared().store(gfx::Image::solidColor(ui::Color::rgb(9, 9, 9), {width, 10}),
            ApiUrl::getImageUrlStrFromID(picture), false);

    // One time an hour back serves every case, and the expected label is worked out from the same
    // value.
    const long long created = TimeUtil::getCurrentTimestamp() - 3600;
    struct Case {
        const char* name;
        base::Json application;
        double headWidth;
        const char* nameText;
        std::string stamp; // after a row that showed "3.0_通过.png"
    };
    // Width 12 stands for picture 88 and width 11 for picture 0. The ids "88", 88 and 88.0 must
    // all lead to 12, and an application without tx_id falls back to 11. States 0, 1 and 2 each
    // have a stamp; 3 and -1 lie outside that range and show none.
    const Case cases[] = {
        {"under review, text ids", {{"tx_id", "88"}, {"user_name", "小林"}, {"auth_status", "0"}}, 12, "小林",
            "3.0_审核中.png"},
        {"approved", {{"tx_id", 88}, {"user_name", 20007}, {"auth_status", 1}}, 12, "20007", "3.0_通过.png"},
        {"refused", {{"tx_id", 88.0}, {"auth_status", 2}}, 12, "", "3.0_fail.png"},
        {"no head image", {{"user_name", "阿宝"}, {"auth_status", 1}}, 11, "阿宝", "3.0_通过.png"},
        {"unknown state", {{"tx_id", 88}, {"auth_status", 3}}, 12, "", ""},
        {"negative state", {{"tx_id", 88}, {"auth_status", -1}}, 12, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base::Json application = c.application;
        application["create_time_i"] = created;
        // Each case runs on a new cell and on one that has just shown an approved applicant. An
        // unknown state must therefore clear the old stamp, not merely leave it alone.
        for (bool reused : {false, true}) {
            SCOPED_TRACE(reused ? "reused row" : "fresh row");
            auto cell = std::make_shared<KRVPindaoAfficheCell>();
            if (reused) {
                cell->setItem(applyModel::modelWithdict({{"tx_id", 0}, {"auth_status", 1}}));
                // Without a stamp already in place the reused run would prove nothing, so the test
                // stops here if it is missing.
                ASSERT_EQ(stampOf(*cell->stateView()), "3.0_通过.png");
            }
            auto item = applyModel::modelWithdict(application);
            cell->setItem(item);
            // Compares pointers: the cell must hand back the very item it was given, not an equal
            // copy.
            EXPECT_EQ(cell->item(), item);
            EXPECT_DOUBLE_EQ(
                cell->iconView()->backgroundImageForState(ui::StateNormal).size().width, c.headWidth);
            EXPECT_EQ(cell->nameLaabel()->text(), c.nameText);
            EXPECT_EQ(cell->timeLabel()->text(), TimeUtil::getFriendlyTime(created));
            EXPECT_EQ(stampOf(*cell->stateView()), c.stamp);
        }
    }
}

// The applicant's head shows their whole picture, as every list of members does.
TEST_F(ChannelHomeRowsTest, AnApplicationRowShowsTheApplicantsWholePicture)
{
    // Stored under the address of id 7012 before the item is set, so the row finds the picture in
    // the cache.
    kits::ImageCache::shared().store(framedPicture(), ApiUrl::getImageUrlStrFromID(7012), false);
    auto cell = std::make_shared<KRVPindaoAfficheCell>();
    cell->setItem(
        applyModel::modelWithdict({{"tx_id", 7012}, {"user_name", "医生小李"}, {"auth_status", 0}}));
    cell->setFrame({0, 0, 375, 60});
    cell->layoutIfNeeded();
    expectWholePicture(*cell->iconView());
}

TEST_F(ChannelHomeRowsTest, AnApplicationRowLaysItsViewsOutByItsSize)
{
    auto cell = std::make_shared<KRVPindaoAfficheCell>();
    // A null item must be accepted, and the layout below must come out right without any
    // application to show.
    cell->setItem(nullptr);
    EXPECT_EQ(cell->item(), nullptr);
    cell->setFrame({0, 0, 320, 60});
    cell->layoutIfNeeded();
    // The icon is 40 high in a row of 60, leaving 10 above and below, and the radius of 20 makes
    // it a circle. The texts start at 70, 15 past its right edge, with the time directly under the
    // name. The stamp is 50 wide and sits against the right edge: 320 - 50 = 270.
    expectFrame(cell->iconView()->frame(), {15, 10, 40, 40});
    EXPECT_DOUBLE_EQ(cell->iconView()->cornerRadius(), 20);
    expectFrame(cell->nameLaabel()->frame(), {70, 10, 100, 20});
    expectFrame(cell->timeLabel()->frame(), {70, 30, 150, 20});
    expectFrame(cell->stateView()->frame(), {270, 0, 50, 50});
    // The casts give the four views one common type, which a braced list in a loop needs.
    for (const auto& view : {std::static_pointer_cast<ui::View>(cell->iconView()),
             std::static_pointer_cast<ui::View>(cell->nameLaabel()),
             std::static_pointer_cast<ui::View>(cell->timeLabel()),
             std::static_pointer_cast<ui::View>(cell->stateView())})
        EXPECT_EQ(view->superview(), cell->contentView());
}

TEST_F(ChannelHomeRowsTest, APinnedRowPlacesItsMarkByTheHomeAndEndsTheTitleBeforeTheScreenEdge)
{
    // Set before any layout, because the title's width is measured from the screen and not from
    // the row.
    ui::Screen::main().setSize({375, 667});
    for (bool circle : {false, true}) {
        SCOPED_TRACE(circle ? "circle home" : "public home");
        auto cell = std::make_shared<PindaoHomeTopCell>();
        cell->setCircle(circle);
        EXPECT_EQ(cell->isCircle(), circle);
        // A row narrower than the screen: the title still ends by the screen, the line by the row.
        cell->setFrame({0, 0, 300, 40});
        cell->layoutIfNeeded();
        const double icoX = circle ? 15 : 10;
        expectFrame(cell->ico()->frame(), {icoX, 12, 32, 18});
        // In a public home the title starts at 10 + 38 = 48 and is 375 - 10 - 10 - 38 = 317 wide;
        // in a circle home it starts at 53 and is 312 wide. Both end at 365, 10 short of the
        // screen edge. The line is the row's 300 less 10 on each side.
        expectFrame(cell->title()->frame(), {icoX + 38, 13.5, 375 - 10 - icoX - 38, 15});
        expectFrame(cell->lineImgView()->frame(), {10, 39.5, 280, 0.5});
        EXPECT_EQ(cell->title()->textColor(), ui::Color::rgb(84, 90, 101));
        EXPECT_GT(cell->ico()->image().size().width, 0) << "the pinned mark shows";
    }
}

// A pinned row shown again for another post keeps nothing of the first: its grey, its missing line,
// and a post without a title hides the row.
TEST_F(ChannelHomeRowsTest, APinnedRowShowsOnlyItsNewPost)
{
    auto cell = std::make_shared<PindaoHomeTopCell>();
    struct Case {
        PinnedPostRow row;
        ui::Color colour;
    };
    // The order matters, since one cell goes through all four. The second must return from grey to
    // black, and the fourth must show the row again after the empty title of the third hid it.
    const Case cases[] = {
        {{"读过的置顶", true, true, true}, ui::Color::rgb(137, 137, 137)},
        {{"新的置顶", false, false, false}, ui::Color::black()},
        {{"", false, false, true}, ui::Color::black()},
        {{"又一篇", false, true, false}, ui::Color::black()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.title);
        cell->configure(c.row);
        EXPECT_EQ(cell->title()->text(), c.row.title);
        EXPECT_EQ(cell->title()->textColor(), c.colour);
        EXPECT_EQ(cell->isCircle(), c.row.circle);
        EXPECT_EQ(cell->lineImgView()->isHidden(), c.row.last);
        EXPECT_EQ(cell->isHidden(), c.row.title.empty());
    }
}

TEST_F(ChannelHomeRowsTest, TheOrderMenuDropsUnderTheTitle)
{
    // The menu is centred on the screen, so the width is fixed before it is shown.
    ui::Screen::main().setSize({375, 667});
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();

    auto delegate = std::make_shared<PostManagerViewDelegate>();
    const base::Json titles = base::Json::array(
        {{{"title", "最新话题"}, {"image", "x"}}, {{"title", "最新互动"}, {"image", "x"}}});
    auto menu = std::make_shared<PindaoThemeTitleView>(titles, delegate);
    menu->show();
    ASSERT_TRUE(menu->bgView());
    const ui::Rect frame = menu->bgView()->frame();
    // The menu sits 4 to the left of centre: a width of 100, for example, would put x at 187.5 -
    // 50 - 4 = 133.5. The width is read from the frame, so the check holds whatever the titles
    // need.
    EXPECT_DOUBLE_EQ(frame.x(), 375 / 2.0 - frame.width() / 2 - 4);
    EXPECT_DOUBLE_EQ(frame.y(), 64) << "only the x moves";
    EXPECT_GT(frame.width(), 0);
}

} // namespace
