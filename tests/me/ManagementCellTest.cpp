/*
 * Gives the cell two different frames and checks that y is always 158 while x, width and height
 * are kept.
 */
#include "me/tab/ManagementCell.h"

#include <gtest/gtest.h>

namespace {

TEST(ManagementCellTest, ManagementRowKeepsItsPlaceWhateverRowItIsGiven)
{
    auto cell = std::make_shared<ManagementCell>("management");
    for (const ui::Rect given : {ui::Rect{0, 88, 320, 44}, ui::Rect{10, 0, 300, 50}}) {
        cell->setFrame(given);
        EXPECT_EQ(cell->frame(), (ui::Rect{given.x(), 158, given.width(), given.height()}));
    }
}

} // namespace
