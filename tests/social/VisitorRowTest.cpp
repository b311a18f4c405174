/*
 * Lays out the visitor row cell and the personal page's title bar on a screen of a given size,
 * then reads back their frames, texts and colours. The screen size and the user language are
 * shared by the whole process, so a test sets the one its figures depend on before it makes a cell
 * or page. Rows come either from a table's reuse queue or straight from the cell's factory, and
 * configure() fills them with one visitor after another. The page's title view is read only after
 * view() has been called.
 */
#include "social/personal/PersonageSlideVC.h"
#include "social/public/RecentlyVisitTableCell.h"

#include "support/LongWordsLanguage.h"
#include "support/UIDriver.h"

#include "core/util/QLLocalizable.h"
#include "core/util/TimeUtil.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <memory>

using namespace velmora::test;

namespace visitor_row {

class VisitorRowTest : public UITest { };

TEST_F(VisitorRowTest, TheRowIsLaidOutForTheScreenWidthItWasMadeOn)
{
    // Only two frames follow the width. At 320 the message label is 235 wide and the time label
    // starts at 220; at 414 the figures are 329 and 314. The screen gets its size before the cell
    // is made.
    for (double width : {320.0, 375.0, 414.0}) {
        SCOPED_TRACE(width);
        ui::Screen::main().setSize({width, 667});
        auto table = std::make_shared<ui::TableView>(ui::Rect{0, 0, width, 600});
        RecentlyVisitTableCell::registerIn(*table);
        auto cell = std::dynamic_pointer_cast<RecentlyVisitTableCell>(
            table->dequeueReusableCell(RecentlyVisitTableCell::kReuseIdentifier));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), "RecentlyVisitTableCell");
        EXPECT_EQ(cell->headBg()->frame(), (ui::Rect{7, 6, 54, 54}));
        EXPECT_EQ(cell->head()->frame(), (ui::Rect{9, 8, 50, 50}));
        EXPECT_EQ(cell->msgLabel()->frame(), (ui::Rect{75, 42, width - 85, 14}));
        EXPECT_EQ(cell->timeLabel()->frame(), (ui::Rect{width - 100, 16, 90, 12}));
        EXPECT_EQ(cell->name()->frame().origin, (ui::Point{75, 15}));
    }
}

// A row shown again for another visitor keeps nothing of the first: its name's width, grade, line
// and the red of a visit within the day.
TEST_F(VisitorRowTest, AReusedRowShowsOnlyItsNewVisitor)
{
    ui::Screen::main().setSize({375, 667});
    auto row = RecentlyVisitTableCell::make();
    const int64_t now = TimeUtil::getCurrentTimestamp();
    // Sixty seconds ago falls within the day that shows the time in red; three days ago (259200
    // seconds) does not.
    const VisitorRow recent{"一位名字很长的访客朋友", "刚来过", 12, now - 60, 7001};
    const VisitorRow old{"山风", "", 1, now - 3 * 86400, 7002};

    row->configure(recent);
    // Taken as a number now, because the next configure() changes the frame of this same label.
    const double longName = row->name()->frame().width();
    EXPECT_EQ(row->timeLabel()->textColor(), ui::Color::rgb(255, 0, 0));
    row->configure(old);
    EXPECT_EQ(row->name()->text(), "山风");
    EXPECT_LT(row->name()->frame().width(), longName);
    EXPECT_EQ(row->gradeLabel()->grade(), 1);
    // The grade sits 5 points right of the name, so it has to move left when a shorter name
    // replaces a long one.
    EXPECT_DOUBLE_EQ(row->gradeLabel()->frame().x(), row->name()->frame().maxX() + 5);
    EXPECT_EQ(row->msgLabel()->text(), "");
    EXPECT_EQ(row->timeLabel()->text(), TimeUtil::getFriendlySimpleTime(old.time));
    EXPECT_EQ(row->timeLabel()->textColor(), ui::Color::rgb(85, 85, 85));
    EXPECT_FALSE(row->gradeLabel()->isHidden());

    // A praise carries no grade; the visitor after it shows one again.
    VisitorRow praise = recent;
    // Only the flag differs from the first visitor, so a hidden grade can have no other cause. The
    // same cell is then filled again, which fails if configure() hides the grade but does not
    // bring it back.
    praise.showsGrade = false;
    row->configure(praise);
    EXPECT_TRUE(row->gradeLabel()->isHidden());
    row->configure(old);
    EXPECT_FALSE(row->gradeLabel()->isHidden());
}

TEST_F(VisitorRowTest, ThePersonalPageKeepsItsMemberAndTitlesItsBar)
{
    QLLocalizable::initUserLanguageToChinese();
    auto page = PersonageSlideVC::initWithUserId("20003");
    EXPECT_EQ(page->userId(), "20003");
    // The member's name goes in as the page's title, yet the label in the bar must still read the
    // fixed text.
    page->setTitle("阿木");
    page->view();
    auto title = page->navigationItem().titleView();
    ASSERT_TRUE(title);
    ASSERT_EQ(title->subviews().size(), 1u);
    auto label = std::dynamic_pointer_cast<ui::Label>(title->subviews().front());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "个人主页");
    EXPECT_EQ(title->frame().size, (ui::Size{100, 44}));
}

// The bar's title shows whole in every language: wider than 100 points when its words need it.
TEST_F(VisitorRowTest, ThePersonalPagesTitleShowsWholeInEveryLanguage)
{
    ui::Screen::main().setSize({375, 667});
    LongWordsLanguage longWords(home() + "/long-words", {{"个人主页", "Personal page"}});
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        auto page = PersonageSlideVC::initWithUserId("20003");
        page->view();
        auto title = page->navigationItem().titleView();
        ASSERT_TRUE(title);
        auto label = std::dynamic_pointer_cast<ui::Label>(title->subviews().front());
        ASSERT_TRUE(label);
        const auto drawn = label->drawnText();
        // The label's text alone would match even when it is drawn shortened, so what was drawn is
        // checked too.
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->text, QLLocalizable::localizedString("个人主页"));
        EXPECT_FALSE(drawn->cut);
        // Leaves 44 points free on each side of the 375: the title may take 287 at most.
        EXPECT_LE(title->frame().width(), 375 - 2 * 44);
    }
    // The language outlives this test, so it is set back for whichever runs next.
    QLLocalizable::setUserlanguage("zh-Hans");
}

} // namespace visitor_row
