/*
 * Takes a channel row from a table's reuse queue, gives it a model and checks its title, its
 * placeholder picture and its layout at three widths. The icon stays fixed while the title takes
 * up the change in width.
 */
#include "channeladmin/certification/KRVOpproveManagerCell.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "gfx/Image.h"

#include <memory>

using namespace velmora::test;

namespace opprove_manager_cell {

class OpproveManagerCellTest : public ServiceTest {
protected:
    UIDriver ui;
};

TEST_F(OpproveManagerCellTest, ShowsTheChannelAndKeepsTheIconOnEveryWidth)
{
    auto table = std::make_shared<ui::TableView>(ui::Rect{0, 0, 375, 600});
    KRVOpproveManagerCell::registerIn(*table);
    auto cell = std::dynamic_pointer_cast<KRVOpproveManagerCell>(
        table->dequeueReusableCell(KRVOpproveManagerCell::kReuseIdentifier));
    ASSERT_TRUE(cell);

    // An item without a picture asks for picture 0 and keeps the placeholder when that fails.
    const std::string longName(60, 'x');
    cell->setListmodel(KRVAuthPindaoListModel::modelWithDict({{"kind_id", 9}, {"bbs_kind", longName}}));
    EXPECT_EQ(cell->listmodel()->bbs_kind, longName);
    EXPECT_EQ(cell->titleLabel()->text(), longName);
    const auto placeholder = gfx::Image::named("default_bg_open.png");
    ASSERT_TRUE(placeholder);
    // The picture request has to finish first; otherwise the check would only see the state before
    // the failure.
    waitUntilIdle();
    ASSERT_TRUE(cell->iconView()->image());
    EXPECT_EQ(cell->iconView()->image().size(), placeholder->size());

    for (double width : {320.0, 375.0, 414.0}) {
        SCOPED_TRACE(width);
        cell->setFrame({0, 0, width, 50});
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->iconView()->frame(), (ui::Rect{15, 9, 32, 32}));
        // The title starts 10 points after the icon, at 15 + 32 + 10 = 57. At width 320 it is 253
        // wide and ends at 310, 10 points from the edge.
        EXPECT_EQ(cell->titleLabel()->frame(), (ui::Rect{57, 9, width - 47 - 20, 32}));
        EXPECT_DOUBLE_EQ(cell->iconView()->cornerRadius(), 5);
    }
}

} // namespace opprove_manager_cell
