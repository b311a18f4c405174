#include "support/UIDriver.h"

#include "channeladmin/public/RecommendPindaoTableCell.h"

#include "ui/Screen.h"

#include <memory>

using namespace velmora::test;

namespace {

class RecommendPindaoTableCellTest : public UITest { };

// The badge hangs at the screen's right edge even in a table narrower than the screen, and every
// picture of the row has its artwork.
TEST_F(RecommendPindaoTableCellTest, TheBadgeSitsAtTheScreensRightEdge)
{
    for (double width : {320.0, 375.0, 414.0}) {
        SCOPED_TRACE(width);
        ui::Screen::main().setSize({width, 667});
        auto cell = std::make_shared<RecommendPindaoTableCell>(
            ui::TableViewCellStyle::Default, RecommendPindaoTableCell::kReuseIdentifier);
        cell->setFrame({0, 0, 280, 90});
        cell->layoutIfNeeded();
        const auto& badge = *cell->recommendIco();
        EXPECT_EQ(badge.frame(), (ui::Rect{width - 34, 0, 34, 18}));
        EXPECT_EQ(badge.superview(), cell);
        for (const auto& icon : {cell->recommendIco(), cell->fansIco(), cell->topicIco()})
            EXPECT_GT(icon->image().size().width, 0);
    }
}

// A row shown again for another channel takes the new counts' widths: the post count comes back left
// after a wide fans count, and nothing of the first channel's texts stays.
TEST_F(RecommendPindaoTableCellTest, AReusedRowPlacesTheCountsOfItsNewChannel)
{
    auto cell = std::make_shared<RecommendPindaoTableCell>();
    Pindao wide;
    wide.name = "山间徒步";
    wide.desc = "走山路";
    wide.userNum = std::string(40, '9');
    wide.todayPostNum = "12";
    Pindao narrow;
    narrow.name = "骑行";
    narrow.userNum = "8";

    cell->configure(wide);
    EXPECT_EQ(cell->fansNum()->frame().width(), RecommendPindaoTableCell::kWidestFansText);
    cell->configure(narrow);
    EXPECT_EQ(cell->titleLabel()->text(), "骑行");
    EXPECT_EQ(cell->content()->text(), "");
    EXPECT_EQ(cell->topicNum()->text(), "0");
    const ui::Rect fans = cell->fansNum()->frame();
    EXPECT_LT(fans.width(), RecommendPindaoTableCell::kWidestFansText);
    EXPECT_EQ(cell->topicIco()->frame().x(), fans.maxX() + 10);
    EXPECT_EQ(cell->topicNum()->frame().x(), cell->topicIco()->frame().maxX() + 5);
}

} // namespace
