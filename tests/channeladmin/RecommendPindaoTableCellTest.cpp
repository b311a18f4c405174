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

} // namespace
