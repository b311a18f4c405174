/*
 * Builds feed rows at two screen widths and with two ages of record, and checks the layout and the
 * colour and wording of the time. MyFeedsCell::make() takes no width, so the screen size has to be
 * set before each cell is made.
 */
#include "me/public/MyFeedsCell.h"
#include "models/posts/HNPDynamicCellModel.h"

#include "support/UIDriver.h"

#include "core/util/QLLocalizable.h"
#include "core/util/TimeUtil.h"
#include "ui/Screen.h"

#include <memory>

using namespace velmora::test;

namespace {

class MyFeedsCellTest : public UITest { };

TEST_F(MyFeedsCellTest, TheRowFollowsTheScreenWidthAndColoursTheLastDaysTimeRed)
{
    QLLocalizable::initUserLanguageToChinese();
    // The clock starts a year; a day back must stay within it.
    advance(40 * 86400.0);
    for (double width : {320.0, 414.0}) {
        SCOPED_TRACE(width);
        ui::Screen::main().setSize({width, 667});
        auto cell = MyFeedsCell::make();
        EXPECT_EQ(cell->reuseIdentifier(), "myFeedsCell");
        EXPECT_EQ(cell->head()->frame(), (ui::Rect{9, 8, 50, 50}));
        EXPECT_EQ(cell->name()->frame(), (ui::Rect{75, 15, 150, 16}));
        // The message ends 10 points before the screen's edge: at 320 it is 235 wide, and 75 + 235
        // = 310. The time label ends there too, at 220 + 90.
        EXPECT_EQ(cell->msgLabel()->frame(), (ui::Rect{75, 42, width - 85, 14}));
        EXPECT_EQ(cell->timeLabel()->frame(), (ui::Rect{width - 100, 16, 90, 12}));
    }
    struct Case {
        long long hoursAgo;
        bool red;
    };
    // 23 and 25 hours lie on either side of one day. Only the younger record is red and worded in
    // hours.
    for (const Case c : {Case{23, true}, Case{25, false}}) {
        SCOPED_TRACE(c.hoursAgo);
        HNPDynamicCellModel record = HNPDynamicCellModel::modelWithDic({{"user_name", "山风"},
            {"title", "发表了新话题"}, {"save_time", TimeUtil::getCurrentTimestamp() - c.hoursAgo * 3600}});
        auto cell = MyFeedsCell::make();
        cell->fill(record);
        EXPECT_EQ(cell->name()->text(), "山风");
        EXPECT_EQ(cell->msgLabel()->text(), "发表了新话题");
        EXPECT_EQ(cell->timeLabel()->textColor() == ui::Color::rgb(255, 0, 0), c.red);
        EXPECT_EQ(cell->timeLabel()->text().find("小时前") != std::string::npos, c.red)
            << cell->timeLabel()->text();
    }
}

} // namespace
