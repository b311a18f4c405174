/*
 * Opens screens through the shared router and checks where each one lands: on a navigation stack,
 * presented over another screen, or as the window's root. Routes are registered by name with a
 * factory, and are opened either with JSON or, for a typed route, with a C++ value. The fixture's
 * tab bar has its second stack selected, so opening from the tab bar pushes on stacks[1], while
 * opening from a screen in the first stack pushes on stacks[0]. Registering a name again replaces
 * its earlier meaning, which several tests use to change a route halfway through.
 */
#include "uikit/screens/ScreenRouter.h"

#include "base/JsonValue.h"
#include "support/UIDriver.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"
#include "uikit/screens/HNPNavigationController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using velmora::test::UITest;

// A tab bar of two navigation stacks in the key window, and a "Page" route titled by its parameters.
class ScreenRouterTest : public UITest {
protected:
    // The base set-up runs first, then the tab bar becomes the root of a visible key window, which
    // is the window that the Root opens are expected to change. "Page" is registered for each test
    // because its lambda captures this fixture and appends to its own list; a registration left
    // from another fixture would write elsewhere.
    void SetUp() override
    {
        UITest::SetUp();
        for (const char* title : {"One", "Two"}) {
            auto page = std::make_shared<ui::ViewController>();
            page->setTitle(title);
            stacks.push_back(std::make_shared<ui::NavigationController>(page));
        }
        tabs->setViewControllers({stacks[0], stacks[1]});
        tabs->setSelectedIndex(1);
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        ScreenRouter::shared().registerRoute("Page", [this](const base::Json& parameters) {
            given.push_back(parameters);
            auto page = std::make_shared<ui::ViewController>();
            page->setTitle(base::stringValue(parameters, "title"));
            return page;
        });
    }

    std::shared_ptr<ui::TabBarController> tabs = std::make_shared<ui::TabBarController>();
    std::vector<std::shared_ptr<ui::NavigationController>> stacks;
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    // The parameters of each "Page" built, in order, so a test can check that the JSON arrived
    // unchanged and that the factory ran once per open.
    std::vector<base::Json> given;
};

TEST_F(ScreenRouterTest, PushesOnTheNavigationOfTheScreenItOpensFrom)
{
    auto& router = ScreenRouter::shared();
    // From a screen in a stack, and from the tab bar (its selected stack).
    auto first = router.open("Page", {{"title", "A"}}, stacks[0]->topViewController());
    ASSERT_TRUE(first);
    // No How was passed here, so this also fixes the default: from a screen inside a stack, the
    // new one is pushed.
    EXPECT_EQ(stacks[0]->topViewController(), first.screen);
    EXPECT_EQ(first.screen->title(), "A");
    auto second = router.open("Page", {{"title", "B"}}, tabs, ScreenRouter::How::Push);
    ASSERT_TRUE(second);
    // The tab bar is not a stack itself; selected index 1 makes stacks[1] the one that receives
    // the push.
    EXPECT_EQ(stacks[1]->topViewController(), second.screen);
    EXPECT_EQ(given, (std::vector<base::Json>{{{"title", "A"}}, {{"title", "B"}}}));

    // A screen outside any stack has nowhere to be pushed.
    auto loose = std::make_shared<ui::ViewController>();
    auto none = router.open("Page", {{"title", "C"}}, loose, ScreenRouter::How::Push);
    EXPECT_FALSE(none);
    EXPECT_EQ(none.error, "no navigation controller on screen");
}

TEST_F(ScreenRouterTest, PresentsInANavigationControllerOrBecomesTheRoot)
{
    auto& router = ScreenRouter::shared();
    auto presented = router.open("Page", {{"title", "Over"}}, tabs, ScreenRouter::How::Present);
    ASSERT_TRUE(presented);
    // The presented controller is a navigation controller wrapped around the page, so the opened
    // screen is its first entry and not the presented controller itself.
    auto shown = std::dynamic_pointer_cast<HNPNavigationController>(tabs->presentedViewController());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->viewControllers().front(), presented.screen);
    EXPECT_EQ(presented.screen->title(), "Over");
    // Presenting needs a screen to present from, so a null origin fails here, whereas Root below
    // accepts one.
    EXPECT_FALSE(router.open("Page", {}, nullptr, ScreenRouter::How::Present));

    auto root = router.open("Page", {{"title", "Root"}}, nullptr, ScreenRouter::How::Root);
    ASSERT_TRUE(root);
    auto stack = std::dynamic_pointer_cast<HNPNavigationController>(window->rootViewController());
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->viewControllers().front()->title(), "Root");

    // A navigation controller is made the root as it is, and is never pushed.
    router.registerRoute("Stack", [](const base::Json&) {
        return std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    });
    auto own = router.open("Stack", {}, nullptr, ScreenRouter::How::Root);
    ASSERT_TRUE(own);
    EXPECT_EQ(window->rootViewController(), own.screen);
    // The origin is a navigation controller, so there is a stack to push on; the refusal comes
    // from the kind of screen being pushed.
    EXPECT_FALSE(router.open("Stack", {}, own.screen, ScreenRouter::How::Push));

    // A bare route is presented as it is; registering it again framed frames it again.
    auto page = [](const base::Json&) { return std::make_shared<ui::ViewController>(); };
    router.registerRoute("Bare", page, ScreenRouter::Framing::Bare);
    auto bare = router.open("Bare", {}, own.screen, ScreenRouter::How::Present);
    ASSERT_TRUE(bare);
    EXPECT_EQ(own.screen->presentedViewController(), bare.screen);
    // The bare screen has to go before the next open, or own.screen would still be presenting it.
    // Passing false skips the animation.
    own.screen->dismissViewController(false);
    router.registerRoute("Bare", page);
    auto framed = router.open("Bare", {}, own.screen, ScreenRouter::How::Present);
    ASSERT_TRUE(framed);
    EXPECT_TRUE(std::dynamic_pointer_cast<HNPNavigationController>(own.screen->presentedViewController()));
}

TEST_F(ScreenRouterTest, ScreensAnswerByTheRouteTheyWereMadeUnder)
{
    auto& router = ScreenRouter::shared();
    router.registerRoute("Other", [](const base::Json&) { return std::make_shared<ui::ViewController>(); });
    auto page = router.open("Page", {{"title", "A"}}, tabs).screen;
    auto other = router.open("Other", {}, tabs).screen;
    // Both routes make plain ui::ViewController objects, so the checks below can only be told
    // apart by the route name, not by class.
    ASSERT_TRUE(page && other);
    EXPECT_TRUE(ScreenRouter::isScreen(page, "Page"));
    EXPECT_FALSE(ScreenRouter::isScreen(page, "Other"));
    EXPECT_TRUE(ScreenRouter::isScreen(other, "Other"));
    // Same class, but not made by the router; and no screen at all.
    EXPECT_FALSE(ScreenRouter::isScreen(std::make_shared<ui::ViewController>(), "Other"));
    // A screen with no route must not match the empty name either, so "no route" is not the same
    // as a route called "".
    EXPECT_FALSE(ScreenRouter::isScreen(std::make_shared<ui::ViewController>(), ""));
    EXPECT_FALSE(ScreenRouter::isScreen(nullptr, "Page"));
}

// A typed route: a page that shows a model and calls its opener back when tapped.
struct Note {
    std::string text;
};
// Carries a shared object and a callback. JSON cannot express a callback, so a screen opened by
// name has to manage without one.
struct NoteParams {
    std::shared_ptr<Note> note;
    std::function<void(const std::string&)> done;
};
// Ties the name to the value type at compile time, so opening with this constant accepts a
// NoteParams and nothing unrelated.
constexpr Route<NoteParams> kNoteRoute{"Note"};

class NotePage : public ui::ViewController {
public:
    explicit NotePage(NoteParams params)
        : params(std::move(params))
    {
    }
    // Does nothing without a callback, and reports an empty string when there is a callback but no
    // note, so a default NoteParams can be tapped too.
    void tap()
    {
        if (params.done)
            params.done(params.note ? params.note->text : "");
    }
    NoteParams params;
};

TEST_F(ScreenRouterTest, ATypedRouteHandsItsValueToTheScreen)
{
    auto& router = ScreenRouter::shared();
    // Takes two functions: the first builds the page from a typed value, the second turns JSON
    // into that value so the route can also be opened by name.
    router.registerRoute(
        kNoteRoute, [](const NoteParams& params) { return std::make_shared<NotePage>(params); },
        [](const base::Json& parameters) {
            return NoteParams{std::make_shared<Note>(Note{base::stringValue(parameters, "text")}), nullptr};
        });

    auto note = std::make_shared<Note>(Note{"typed"});
    std::vector<std::string> heard;
    auto opened = router.open(kNoteRoute, {note, [&](const std::string& text) { heard.push_back(text); }},
        stacks[0]->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(stacks[0]->topViewController(), opened.screen);
    EXPECT_TRUE(ScreenRouter::isScreen(opened.screen, "Note"));
    auto page = std::dynamic_pointer_cast<NotePage>(opened.screen);
    ASSERT_TRUE(page);
    // Same pointer, so the page shares the opener's note rather than a copy.
    EXPECT_EQ(page->params.note, note);
    page->tap();
    EXPECT_EQ(heard, std::vector<std::string>{"typed"});

    // A link opens it by name, through the owner's reading of the JSON.
    auto linked = router.open("Note", {{"text", "linked"}}, tabs, ScreenRouter::How::Present);
    ASSERT_TRUE(linked);
    EXPECT_TRUE(ScreenRouter::isScreen(linked.screen, "Note"));
    auto linkedPage = std::dynamic_pointer_cast<NotePage>(linked.screen);
    ASSERT_TRUE(linkedPage && linkedPage->params.note);
    EXPECT_EQ(linkedPage->params.note->text, "linked");
    // The JSON reader fills this field with nullptr, so tapping a linked page calls nobody.
    EXPECT_FALSE(linkedPage->params.done);
}

TEST_F(ScreenRouterTest, ATypedRouteOpensOnlyWithWhatItTakes)
{
    auto& router = ScreenRouter::shared();
    router.registerRoute(
        kNoteRoute, [](const NoteParams& params) { return std::make_shared<NotePage>(params); });
    // Without a reading of JSON, the name alone opens nothing.
    EXPECT_FALSE(router.open("Note", {{"text", "linked"}}, tabs));
    // Building without placing the screen fails in the same way, so the refusal does not depend on
    // where the screen would go.
    EXPECT_FALSE(router.make("Note", base::Json::object()));
    // The typed path needs no JSON reader, and an empty NoteParams is still a value of the right
    // type.
    EXPECT_TRUE(router.make(kNoteRoute, NoteParams{}));

    // The same name declared with another value is refused, not misread.
    constexpr Route<std::string> misdeclared{"Note"};
    // Opening from tabs would push on stacks[1], so this copy of its screens shows whether a
    // refused open changed anything.
    const auto before = stacks[1]->viewControllers();
    EXPECT_FALSE(router.open(misdeclared, std::string("text"), tabs));
    EXPECT_FALSE(router.make(misdeclared, std::string("text")));
    EXPECT_EQ(stacks[1]->viewControllers(), before);

    // Registered again by name only, it is no longer typed; a route never registered makes nothing.
    router.registerRoute("Note", [](const base::Json&) { return std::make_shared<ui::ViewController>(); });
    // The new registration dropped the typed factory: the typed route now makes nothing, while the
    // same name with JSON works.
    EXPECT_FALSE(router.make(kNoteRoute, NoteParams{}));
    EXPECT_TRUE(router.make("Note", base::Json::object()));
    constexpr Route<NoteParams> unknown{"Unknown"};
    EXPECT_FALSE(router.open(unknown, NoteParams{}, tabs));
}

TEST_F(ScreenRouterTest, AnUnknownNameOpensNothing)
{
    // A failed open must leave all three destinations alone, so the stack, the presentation and
    // the root are each checked below.
    auto before = stacks[1]->viewControllers();
    auto opened = ScreenRouter::shared().open("Missing", {}, tabs, ScreenRouter::How::Push);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(opened.screen);
    EXPECT_EQ(opened.error, "no screen registered as “Missing”");
    EXPECT_EQ(stacks[1]->viewControllers(), before);
    EXPECT_FALSE(tabs->presentedViewController());
    EXPECT_EQ(window->rootViewController(), tabs);
}

} // namespace
