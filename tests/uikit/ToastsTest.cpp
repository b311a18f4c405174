/*
 * Checks the short messages laid over a host view: HUD toasts that leave after a set time, and
 * badges that show a result, then points, then experience. The tests start a toast through Praise,
 * move the test clock to just before or after a step, and look at the host's subviews. What is
 * shown is therefore read from the view tree, and a toast counts as gone once its view has been
 * removed.
 */
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"
#include "uikit/feedback/TRMTipLabel.h"

#include "kits/ProgressHUD.h"
#include "support/UIDriver.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class ToastsTest : public velmora::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // The expected badge texts are Chinese. Setting the language for each test also undoes the
        // switch to English made by the last one.
        QLLocalizable::initUserLanguageToChinese();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        host = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 667});
        window->addSubview(host);
    }
    // Collects only the badges, so HUDs and buttons on the same host don't count. An empty list
    // means no badge is showing.
    std::vector<std::string> badges() const
    {
        std::vector<std::string> texts;
        for (const auto& sub : host->subviews())
            if (auto badge = std::dynamic_pointer_cast<TRMTipLabel>(sub))
                texts.push_back(badge->text());
        return texts;
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> host;
};

// The plain toast lasts 1.5 s and uses the main label with a margin of 10. The other lasts 2.5 s
// and uses the details label with a margin of 25. Looking 0.1 s before and after the end, at 1.4 s
// and 1.6 s for the first, pins the time down.
TEST_F(ToastsTest, TextToastsGoAtTheirTime)
{
    struct Case {
        bool exp;
        double seconds;
    };
    for (const Case c : {Case{false, 1.5}, Case{true, 2.5}}) {
        if (c.exp)
            Praise::hudShowExpOnly("话题后台发送中...", host);
        else
            Praise::hudShowTextOnly("话题后台发送中...", host);
        ui.settle();
        auto hud = kits::ProgressHUD::HUDForView(host);
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->mode(), kits::ProgressHUD::Mode::Text);
        EXPECT_EQ(hud->margin(), c.exp ? 25 : 10);
        EXPECT_EQ(c.exp ? hud->detailsLabelText() : hud->labelText(), "话题后台发送中...");
        advance(c.seconds - 0.1);
        EXPECT_TRUE(ui.findText("话题后台发送中...")) << c.seconds;
        advance(0.2);
        EXPECT_FALSE(kits::ProgressHUD::HUDForView(host)) << c.seconds;
        EXPECT_TRUE(host->subviews().empty());
    }
}

// A toast lies over the whole screen while it shows: a tap on the button under it (the composer's
// "发表" right after a toast) reaches the button. A HUD waiting on work still holds taps off.
TEST_F(ToastsTest, TapsGoThroughAToastToTheScreenUnderIt)
{
    auto button = ui::Button::make(ui::ButtonType::System, {20, 300, 120, 44});
    button->setTitle("发表");
    int taps = 0;
    button->addTarget(ui::TouchUpInside, [&taps](ui::Control&) { ++taps; });
    host->addSubview(button);
    const std::function<void()> toasts[] = {
        [this] { Praise::hudShowTextOnly("请先选择频道", host); },
        [this] { Praise::hudShowExpOnly("话题后台发送中...", host); },
        // A loading HUD turned into a text once its work failed.
        [this] {
            auto hud = kits::ProgressHUD::showHUDAddedTo(host, true);
            hud->setMode(kits::ProgressHUD::Mode::Text);
            hud->setLabelText("加载失败");
            hud->removeFromSuperViewOnHide = true;
            hud->hide(true, 1.5);
        },
    };
    for (const auto& toast : toasts) {
        toast();
        ui.settle();
        ASSERT_TRUE(kits::ProgressHUD::HUDForView(host));
        const int before = taps;
        EXPECT_TRUE(ui.tap("发表"));
        EXPECT_EQ(taps, before + 1);
        // Three seconds outlast the longest toast, 2.5 s, so the next one starts on a clear host.
        advance(3);
    }

    auto loading = kits::ProgressHUD::showHUDAddedTo(host, true);
    ui.settle();
    // The driver still finds the button and reports a tap, but the HUD takes the touch. The count
    // stays at 3, one for each toast above.
    EXPECT_TRUE(ui.tap("发表"));
    EXPECT_EQ(taps, 3);
    loading->hide(false);
}

// The HUD goes on the navigation controller's view, not on the screen's own. Without a navigation
// controller the call has no effect and must not fail.
TEST_F(ToastsTest, ToastOnAScreenNeedsANavigationController)
{
    auto screen = std::make_shared<ui::ViewController>();
    Praise::hudShowTextOnly("x", screen);
    EXPECT_TRUE(host->subviews().empty());

    auto nav = std::make_shared<ui::NavigationController>(screen);
    window->setRootViewController(nav);
    Praise::hudShowTextOnly("网络错误", screen);
    EXPECT_TRUE(kits::ProgressHUD::HUDForView(nav->view()));
}

// A step is skipped when its number is zero, empty or not a number, and the next one moves up in
// its place. So "0" and "3" show the experience at 1.5 s, not at 3 s, and "" with "abc" leaves
// only the title.
TEST_F(ToastsTest, ScoreToastStepsEveryOneAndAHalfSeconds)
{
    struct Case {
        std::string point, exp;
        std::vector<std::string> at0, at15, at30;
    };
    const Case cases[] = {
        {"5", "3", {"发帖成功"}, {"积分 +5"}, {"经验值 +3"}},
        {"5", "0", {"发帖成功"}, {"积分 +5"}, {}},
        {"0", "3", {"发帖成功"}, {"经验值 +3"}, {}},
        {"", "abc", {"发帖成功"}, {}, {}},
    };
    for (const auto& c : cases) {
        Praise::hudShowMessege("发帖成功", c.point, c.exp, host);
        EXPECT_EQ(badges(), c.at0) << c.point << "/" << c.exp;
        advance(1.5);
        EXPECT_EQ(badges(), c.at15) << c.point << "/" << c.exp;
        advance(1.5);
        EXPECT_EQ(badges(), c.at30) << c.point << "/" << c.exp;
        advance(1.5);
        EXPECT_TRUE(badges().empty());
        // Two more intervals pass here, enough for a timer that was still running to put up
        // another badge.
        advance(3);
        EXPECT_TRUE(badges().empty()) << "the timer stopped";
    }
}

// A badge shown while another still rises takes its place: two stood over each other (a second toast
// at once, or the next step of one on a late loop).
TEST_F(ToastsTest, ANewBadgeTakesThePlaceOfTheOneStillRising)
{
    Praise::hudShowMessege("回复成功", "2", "5", host);
    // The first badge would stay until 1.5 s, so at 0.5 s it is still on the host.
    advance(0.5);
    Praise::hudShowMessege("打赏成功", "0", "0", host);
    EXPECT_EQ(badges(), std::vector<std::string>{"打赏成功"});
    // The replaced toast must lose its later steps too. Its experience badge was due 2.5 s after
    // the second toast began and would still be showing now.
    advance(3);
    EXPECT_TRUE(badges().empty());
}

// The values are read right after the call, yet the transform and alpha already hold the end of
// the animation: 80 points up and a quarter opaque. The centre stays at half of 375 by 667, since
// the rise is done by the transform alone.
TEST_F(ToastsTest, BadgeRisesFromTheHostsCentre)
{
    Praise::hudShowMessege("打赏成功", "0", "0", host);
    auto subs = host->subviews();
    ASSERT_EQ(subs.size(), 1u);
    auto badge = std::dynamic_pointer_cast<TRMTipLabel>(subs[0]);
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->center(), (ui::Point{187.5, 333.5}));
    EXPECT_EQ(badge->transform(), gfx::AffineTransform::translation(0, -80));
    EXPECT_DOUBLE_EQ(badge->alpha(), 0.25);
    EXPECT_EQ(badge->backgroundColor(), ui::Color::rgb(255, 76, 128));
    // Lets the badge finish and leave before the host goes away.
    advance(2);
}

// A count below 1 leaves the text as it was: empty after "0", and still +12 after "-3". The
// language is looked up when a count is set, so the switch shows from the next count on. A kind
// that is neither points nor experience gets no text and a clear background.
TEST_F(ToastsTest, PointBadgeKeepsItsTextBelowOne)
{
    TRMTipLabel label(TRMTipLabel::Points);
    label.setTipCount("0");
    EXPECT_EQ(label.text(), "");
    label.setTipCount("12");
    EXPECT_EQ(label.text(), "积分 +12");
    label.setTipCount("-3");
    EXPECT_EQ(label.text(), "积分 +12");
    QLLocalizable::setUserlanguage("en");
    label.setTipCount("7");
    EXPECT_EQ(label.text(), "Points +7");
    TRMTipLabel experience(TRMTipLabel::Experience);
    experience.setTipCount("4");
    EXPECT_EQ(experience.text(), "XP +4");
    TRMTipLabel other(7);
    other.setTipCount("9");
    EXPECT_EQ(other.text(), "");
    EXPECT_EQ(other.backgroundColor(), ui::Color::clear());
}

} // namespace
