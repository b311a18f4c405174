/*
 * Checks the order in which view controllers hear that they load, appear and disappear as a
 * navigation stack pushes and pops and as a modal screen comes and goes. Every recording
 * controller appends to one log owned by the fixture, so calls from several controllers form a
 * single sequence that is compared whole. The fixture shows root A first, which already fills the
 * log, so tests of later steps clear it before the part they check. For animated transitions,
 * ui.settle() separates the calls made at once from those made on finishing.
 */
#include "support/UIDriver.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using velmora::test::UITest;
using namespace ui;

class Recording : public ViewController {
public:
    Recording(std::string name, std::vector<std::string>& log)
        : name_(std::move(name))
        , log_(log)
    {
    }
    void viewDidLoad() override { log_.push_back(name_ + ".didLoad"); }
    void viewWillAppear(bool) override { log_.push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + ".didDisappear"); }

private:
    std::string name_;
    // Held by reference, so the log has to outlive the controller.
    std::vector<std::string>& log_;
};

using Log = std::vector<std::string>;

class LifecycleTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        a = std::make_shared<Recording>("A", log);
        nav = std::make_shared<NavigationController>(a);
        window = std::make_shared<Window>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }
    // Declared before the controllers: members are destroyed in reverse order, so the log is still
    // there while they go.
    Log log;
    std::shared_ptr<Recording> a;
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<Window> window;
};

TEST_F(LifecycleTest, ShowingTheWindowLoadsAndShowsTheRoot)
{
    EXPECT_EQ(log, (Log{"A.didLoad", "A.willAppear", "A.didAppear"}));
}

TEST_F(LifecycleTest, PushAndPopCallInOrderAndAnimatedOnesFinishOnTheNextTurn)
{
    // The pop at the end of each pass leaves A on top again, so both passes start from the same
    // stack.
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "not animated");
        log.clear();
        auto b = std::make_shared<Recording>("B", log);
        nav->pushViewController(b, animated);
        if (animated) {
            // B loads before A is told to leave; the two "did" calls wait for the animation to
            // finish.
            EXPECT_EQ(log, (Log{"B.didLoad", "A.willDisappear", "B.willAppear"}));
            ui.settle();
        }
        // Without animation there was no settle, so the whole sequence must have come before the
        // push returned.
        EXPECT_EQ(
            log, (Log{"B.didLoad", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
        EXPECT_EQ(nav->topViewController(), b);
        EXPECT_EQ(b->navigationController(), nav);

        log.clear();
        EXPECT_EQ(nav->popViewController(animated), b);
        EXPECT_EQ(nav->topViewController(), a) << "the stack changes at once";
        ui.settle();
        EXPECT_EQ(log, (Log{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
        EXPECT_EQ(b->parentViewController(), nullptr);
    }
}

TEST_F(LifecycleTest, PopToRootSkipsTheControllersInBetween)
{
    auto b = std::make_shared<Recording>("B", log);
    auto c = std::make_shared<Recording>("C", log);
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    log.clear();
    auto popped = nav->popToRootViewController(false);
    EXPECT_EQ(popped.size(), 2u);
    // B was already covered by C, so it logs nothing although it is removed too.
    EXPECT_EQ(log, (Log{"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(LifecycleTest, PresentAndDismissCallInOrderThenTheCompletion)
{
    auto m = std::make_shared<Recording>("M", log);
    log.clear();
    nav->topViewController()->presentViewController(m, true, [&] { log.push_back("presented"); });
    EXPECT_EQ(log, (Log{"M.didLoad", "A.willDisappear", "M.willAppear"}));
    ui.settle();
    // Unlike a push, where A.didDisappear comes before B.didAppear, the arriving controller
    // finishes first here, and the completion runs last.
    EXPECT_EQ(log,
        (Log{"M.didLoad", "A.willDisappear", "M.willAppear", "M.didAppear", "A.didDisappear", "presented"}));
    // The presenting controller is the container at the root.
    EXPECT_EQ(m->presentingViewController(), nav);
    EXPECT_EQ(nav->presentedViewController(), m);
    EXPECT_TRUE(m->view()->isDescendantOf(window.get()));
    // Nothing of the presenter shows through the presented screen (a dimmed page over it).
    EXPECT_TRUE(nav->view()->isHidden());

    log.clear();
    m->dismissViewController(true, [&] { log.push_back("dismissed"); });
    EXPECT_FALSE(nav->view()->isHidden()) << "the presenter shows as the presented screen leaves";
    ui.settle();
    EXPECT_EQ(log, (Log{"M.willDisappear", "A.willAppear", "A.didAppear", "M.didDisappear", "dismissed"}));
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_FALSE(m->view()->window());

    // Presenting over the screen leaves the presenter on screen.
    log.clear();
    auto sheet = std::make_shared<Recording>("S", log);
    sheet->modalPresentationStyle = ModalPresentationStyle::OverFullScreen;
    a->presentViewController(sheet, false);
    // A logs nothing, neither leaving nor returning, because it stays visible beneath this style.
    EXPECT_EQ(log, (Log{"S.didLoad", "S.willAppear", "S.didAppear"}));
    EXPECT_FALSE(nav->view()->isHidden());
}

TEST_F(LifecycleTest, PushDuringAnAnimatedPresentationMovesTheAppearanceToo)
{
    // A stack pushes its next screen before its own presentation finished (a fast reply): its root
    // must still hear that it went away, and that it came back on the pop.
    auto root = std::make_shared<Recording>("R", log);
    auto modal = std::make_shared<NavigationController>(root);
    nav->topViewController()->presentViewController(modal, true);
    auto next = std::make_shared<Recording>("N", log);
    // No settle comes before this push, so the modal stack's own animated presentation is still
    // under way.
    modal->pushViewController(next, false);
    ui.settle();
    EXPECT_TRUE(next->isAppeared());
    // Rules out a root stuck halfway through appearing as well as one that still counts as shown.
    EXPECT_FALSE(root->isAppearingOrAppeared());

    log.clear();
    modal->popViewController(false);
    ui.settle();
    EXPECT_EQ(log, (Log{"N.willDisappear", "R.willAppear", "N.didDisappear", "R.didAppear"}));
}

TEST_F(LifecycleTest, DestructionHookRunsWhenTheLastOwnerGoes)
{
    // Declared outside the block because the hook writes to it as b is destroyed.
    bool gone = false;
    {
        auto b = std::make_shared<Recording>("B", log);
        b->deallocHook = [&] { gone = true; };
        nav->pushViewController(b, false);
        // The returned pointer is dropped, so after the block only a reference left behind by the
        // stack could keep b alive.
        nav->popViewController(false);
    }
    EXPECT_TRUE(gone);
}

} // namespace
