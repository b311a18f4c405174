/*
 * Checks the look of a followed-channel row and the button of the empty view, without a service or
 * a page around them. Rows are filled straight from a model, and one cell is reused across the
 * cases, so whatever a model leaves behind would show in the next one.
 */
#include "channels/follow/HNPFollowViewCell.h"
#include "channels/follow/HNPNoFollowView.h"

#include "support/UIDriver.h"

#include "core/util/QLLocalizable.h"
#include "core/util/TimeUtil.h"
#include "ui/TableView.h"

#include <memory>
#include <string>

using namespace velmora::test;

namespace {

class FollowViewCellTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
    }
};

TEST_F(FollowViewCellTest, TheBadgeShowsTheUnreadCountUpToNinetyNine)
{
    struct Case {
        const char* unread;
        bool hidden;
        const char* title;
    };
    // 99 is the last count written out; from 100 on the badge shows "...". For "0" and the empty
    // text the badge is hidden, although its title is still set.
    const Case cases[] = {
        {"0", true, "0"},
        {"", true, ""},
        {"7", false, "7"},
        {"99", false, "99"},
        {"100", false, "..."},
        {"250", false, "..."},
    };
    auto cell = HNPFollowViewCell::make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unread);
        HNPFollowViewCellModel model;
        model.unread_cnt = c.unread;
        // Filling the row twice with the same model shows the same badge.
        for (int pass = 0; pass < 2; ++pass) {
            cell->setModel(model);
            EXPECT_EQ(cell->bdageBtn()->isHidden(), c.hidden);
            EXPECT_EQ(cell->bdageBtn()->titleForState(ui::StateNormal), c.title);
            EXPECT_EQ(cell->model().unread_cnt, c.unread);
        }
    }
}

TEST_F(FollowViewCellTest, TextsBackgroundAndTimeFollowTheModel)
{
    // Times are set back from the present, so the relative texts hold whenever the test runs: 600
    // seconds give 10 minutes, 7200 give 2 hours.
    const long long now = TimeUtil::getCurrentTimestamp();
    struct Case {
        const char* name;
        std::string desc;
        bool pinned;
        long long createTime;
        std::string ios7time;
        std::string shownDesc;
        std::string shownTime; // empty: hidden
    };
    // create_time is used when it is not 0, otherwise ios7time; in the third case 120 seconds win
    // over 7200. When neither holds a time the label is hidden. An empty description is replaced
    // by a stock sentence.
    const Case cases[] = {
        {"pinned, created", "最新一帖", true, now - 600, "", "最新一帖", "10分钟前"},
        {"plain, only ios7time", "", false, 0, std::to_string(now - 7200), "一件美好的事情即将发生",
            "2小时前"},
        {"created wins over ios7time", "", true, now - 120, std::to_string(now - 7200),
            "一件美好的事情即将发生", "2分钟前"},
        {"no time", "x", false, 0, "0", "x", ""},
        {"no time at all", "x", false, 0, "", "x", ""},
    };
    // One reused row: each model replaces all of the last one's look.
    auto cell = HNPFollowViewCell::make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HNPFollowViewCellModel model;
        model.title = "推荐";
        model.desc = c.desc;
        model.top_pindao = c.pinned;
        model.create_time = c.createTime;
        model.ios7time = c.ios7time;
        cell->setModel(model);
        EXPECT_EQ(cell->pindaoName()->text(), "推荐");
        EXPECT_EQ(cell->pindaoDesc()->text(), c.shownDesc);
        EXPECT_EQ(cell->backgroundColor(), c.pinned ? ui::Color::rgb(223, 223, 223) : ui::Color::white(1));
        EXPECT_EQ(cell->pindaoTime()->isHidden(), c.shownTime.empty());
        if (!c.shownTime.empty()) {
            EXPECT_EQ(cell->pindaoTime()->text(), c.shownTime);
        }
    }

    // The name goes through the language bundle.
    QLLocalizable::setUserlanguage("en");
    // The model keeps the Chinese title; the cell looks it up when it is filled, so the same text
    // now reads "Home".
    HNPFollowViewCellModel named;
    named.title = "推荐";
    cell->setModel(named);
    EXPECT_EQ(cell->pindaoName()->text(), "Home");
}

TEST_F(FollowViewCellTest, RowsLeaveAHairlineGap)
{
    auto cell = HNPFollowViewCell::make();
    EXPECT_DOUBLE_EQ(cell->frame().height(), HNPFollowViewCell::kHeight);
    // The table hands the row 64 points and the cell keeps 63.5, leaving half a point open below
    // it. The origin must not move.
    cell->setFrame({0, 64, 375, 64});
    EXPECT_DOUBLE_EQ(cell->frame().height(), 63.5);
    EXPECT_DOUBLE_EQ(cell->frame().y(), 64);
}

class Follower : public HNPNoFollowViewDelegate {
public:
    void clickFollowView() override { ++clicks; }
    // Models a delegate that declines the call: the view has to ask this before it calls
    // clickFollowView().
    bool respondsToClickFollowView() const override { return answers; }
    bool answers = true;
    int clicks = 0;
};

TEST_F(FollowViewCellTest, TheEmptyViewsButtonAsksADelegateThatAnswers)
{
    auto empty = std::make_shared<HNPNoFollowView>(ui::Rect{0, 0, 375, 600});
    EXPECT_DOUBLE_EQ(empty->loginBtn()->cornerRadius(), 3);
    EXPECT_EQ(empty->loginBtn()->backgroundColor(), ui::Color::rgb(255, 102, 0));

    auto follower = std::make_shared<Follower>();
    empty->delegate = follower;
    empty->loginBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(follower->clicks, 1);
    follower->answers = false;
    empty->loginBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(follower->clicks, 1);
    // No count follows: after the test lets go of its follower, the press just has to return
    // normally.
    follower.reset();
    empty->loginBtn()->sendActionsForControlEvents(ui::TouchUpInside);
}

} // namespace
