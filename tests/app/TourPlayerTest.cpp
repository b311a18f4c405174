/*
 * Plays tours written as JSON through ui::TourPlayer and checks the failure lines, the picture
 * files and the state the screens end in. Each test builds its screens and hands the tour text,
 * with hooks where a step needs them, to play(), which turns the loop until the player has
 * finished. The screens' timers run on the virtual clock, but a tour's time-outs end in real time,
 * so a test that sits out a default time-out passes a small waitScale. Pictures go to a folder
 * under the test's home.
 */
#include "ClientStart.h"
#include "DemoScreens.h"
#include "TourLogin.h"
#include "base/BackgroundQueue.h"
#include "base/Files.h"
#include "gfx/Image.h"
#include "support/UIDriver.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Tour.h"
#include "ui/Window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using ::testing::ElementsAre;
using velmora::test::UITest;

// Plays tours on the virtual clock against the demo screens.
class TourPlayerTest : public UITest {
protected:
    // What one run left behind. The failure lines and file names keep the order in which the
    // player gives them, so tests compare them as whole lists.
    struct Played {
        std::vector<std::string> failures;
        std::vector<std::string> written; // file names
        // The poll intervals the test let pass until the tour was over.
        int turns = 0;
    };

    // Parses the text, runs the player to its end and returns what it reported. waitScale
    // multiplies the steps' time-outs: at 0.05 a step without one of its own gives up after 0.5 s,
    // as the expected failure lines below show.
    Played play(const std::string& text, ui::TourPlayer::Hooks hooks = {}, double waitScale = 1)
    {
        std::string error;
        auto tour = ui::Tour::parse(text, error);
        EXPECT_TRUE(tour) << error;
        // The expectation above has already failed the test; an ASSERT cannot be used here because
        // it returns no value, and this method has one to return.
        if (!tour)
            return {};
        ui::TourPlayer::Options options;
        options.folder = folder();
        options.hooks = std::move(hooks);
        options.waitScale = waitScale;
        std::vector<std::string> lines;
        // Lines are gathered as they are reported and compared at the end with the player's own
        // list, so a failure that is kept but not reported, or reported twice, shows up.
        options.report = [&lines](const std::string& line) { lines.push_back(line); };
        bool finished = false;
        options.finished = [&finished] { finished = true; };
        auto player = ui::TourPlayer::make(std::move(*tour), std::move(options));
        player->start();
        int turns = 0;
        // Waits end in real time: turn until then, with a guard against a hang.
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (; std::chrono::steady_clock::now() < guard && !player->isFinished(); ++turns)
            advance(ui::TourPlayer::kPollInterval);
        EXPECT_TRUE(player->isFinished());
        EXPECT_TRUE(finished);
        EXPECT_EQ(lines, player->failures());
        // The written list starts empty and is filled below with bare names, once each path has
        // been checked to exist on disk.
        Played played{player->failures(), {}, turns};
        for (const auto& path : player->written()) {
            EXPECT_TRUE(base::fileExists(path)) << path;
            played.written.push_back(std::filesystem::path(path).filename().string());
        }
        return played;
    }
    std::string folder() const { return home() + "/shots"; }
};

// The typing can be followed by hand: three characters less one backspace leave 你好, so the screen
// echoes "You typed: 你好". The textOf step then types that whole echo into the field, which gives
// "You typed: 你好You typed: 你好". The swipe from the left edge returns to the list, the scroll moves
// it by 400, and the opened screen is pushed and taken back, so one controller is left with its
// offset unchanged.
TEST_F(TourPlayerTest, WalksTheScreensAsAFingerWouldAndPicturesEachOne)
{
    auto window = DemoScreens::install();
    DemoScreens::registerScreens();
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
    Played played = play(R"({"steps": [
        {"wait": {"text": "Show alert"}},
        {"tap": {"text": "Show alert"}},
        {"wait": {"text": "Hello"}},
        {"screenshot": "alert"},
        {"tap": {"text": "OK"}},
        {"tap": {"text": "Text field"}},
        {"tap": {"class": "TextField"}},
        {"type": "你好吗"},
        {"key": "backspace"},
        {"wait": {"text": "You typed: 你好"}},
        {"type": {"textOf": {"text": "You typed: 你好"}}},
        {"wait": {"text": "You typed: 你好You typed: 你好"}},
        {"screenshot": "typed"},
        {"swipe": {"from": [5, 300], "to": [250, 300]}},
        {"scroll": {"at": [100, 300], "dy": 400}},
        {"wait": {"text": "Row 12"}},
        {"open": {"name": "DemoScreens"}},
        {"screenshot": "pushed"},
        {"back": true}
    ]})",
        ClientStart::tourHooks());
    EXPECT_THAT(played.failures, ElementsAre());
    // The numbers count the tour's pictures in order, not its steps.
    EXPECT_THAT(played.written, ElementsAre("01-alert.png", "02-typed.png", "03-pushed.png"));
    ASSERT_EQ(nav->viewControllers().size(), 1u);
    auto list = std::dynamic_pointer_cast<DemoListController>(nav->viewControllers().front());
    EXPECT_EQ(list->alertAnswer(), "OK");
    EXPECT_EQ(list->tableView()->contentOffset().y, 400);
}

// Without hooks, open and login have nothing to call and fail with a line of their own. Steps 2,
// 3, 9 and 10 succeed in between, which shows that a failure does not end the tour: the alert
// opened in step 2 is still there for step 10 to close.
TEST_F(TourPlayerTest, AFailedStepSaysWhichPicturesWhatShowsAndTheTourGoesOn)
{
    DemoScreens::install();
    Played played = play(R"({"steps": [
        {"wait": {"text": "Nowhere"}, "timeout": 0},
        {"tap": {"text": "Show alert"}},
        {"screenshot": "alert"},
        {"tap": {"text": "Nowhere"}},
        {"type": "lost"},
        {"tab": 1},
        {"open": {"name": "Missing"}},
        {"login": "20001"},
        {"screenshot": "list"},
        {"tap": {"text": "OK"}},
        {"back": true},
        {"key": "return"}
    ]})",
        {}, 0.05);
    // A zero time-out stays 0 s at any scale, while step 4 waits its scaled 0.5 s. Steps 5 to 8
    // fail ahead of the same screenshot as step 4, so their lines name no picture. No screenshot
    // follows steps 11 and 12, so each gets a picture named after its step, and both carry the
    // number 03 because no further screenshot moved it on.
    EXPECT_THAT(played.failures,
        ElementsAre("step 1 (wait for text “Nowhere”): not on screen after 0 s (" + folder()
                + "/01-alert-failed.png)",
            "step 4 (tap text “Nowhere”): not on screen after 0.5 s (" + folder() + "/02-list-failed.png)",
            "step 5 (type “lost”): nothing on screen takes text", "step 6 (tab 1): no tab bar on screen",
            "step 7 (open Missing): this build opens no screens by name",
            "step 8 (login 20001): this build has no login for a tour",
            "step 11 (back): nothing to go back to (" + folder() + "/03-step-11-failed.png)",
            "step 12 (key return): nothing on screen takes keys (" + folder() + "/03-step-12-failed.png)"));
    // The failed wait's picture stands in for the screenshot it led to.
    EXPECT_THAT(played.written,
        ElementsAre(
            "01-alert-failed.png", "02-list-failed.png", "03-step-11-failed.png", "03-step-12-failed.png"));
}

// Tabs count from zero: with three of them, 2 is the last and 3 is refused. The hooks only record
// what they are asked and return fixed answers, so the test sees exactly what the player passes on
// and how it treats a refusal.
TEST_F(TourPlayerTest, TabsAreTappedOnTheBarAndScreensOpenByNameWithTheirParameters)
{
    auto tabs = std::make_shared<ui::TabBarController>();
    std::vector<std::shared_ptr<ui::ViewController>> pages;
    for (const char* title : {"One", "Two", "Three"}) {
        auto page = std::make_shared<ui::ViewController>();
        page->setTitle(title);
        pages.push_back(std::make_shared<ui::NavigationController>(page));
    }
    tabs->setViewControllers(pages);
    auto window = std::make_shared<ui::Window>();
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    std::vector<size_t> selected;
    tabs->didSelect = [&selected](ui::TabBarController&, size_t index) { selected.push_back(index); };

    // One call of the open hook, kept whole so that the arguments can be checked after the tour.
    struct Asked {
        std::string name;
        base::Json parameters;
        ui::TourStep::How how;
        std::shared_ptr<ui::ViewController> from;
    };
    std::vector<Asked> asked;
    std::vector<std::string> logins;
    ui::TourPlayer::Hooks hooks;
    // The returned string is the reason the step failed, and an empty one means the screen opened.
    // Only the "present" step is refused here.
    hooks.open = [&asked](const std::string& name, const base::Json& parameters, ui::TourStep::How how,
                     std::shared_ptr<ui::ViewController> from) {
        asked.push_back({name, parameters, how, std::move(from)});
        return std::string(how == ui::TourStep::How::Present ? "no screen to present over" : "");
    };
    // An empty list of steps is a login that succeeded with nothing left to play; nullopt is a
    // failure, told with the text put into error.
    hooks.login = [&logins](const std::string& member, std::string& error) {
        logins.push_back(member);
        if (member != "20001")
            error = "no such member";
        return member == "20001" ? std::optional(std::vector<ui::TourStep>{}) : std::nullopt;
    };

    Played played = play(R"({"steps": [
        {"tab": 2},
        {"open": {"name": "Page", "parameters": {"title": "Pushed"}}},
        {"tab": 3},
        {"open": {"name": "Page", "parameters": {"title": "Presented"}, "how": "present"}},
        {"login": "20001"},
        {"login": "nobody"},
        {"open": {"name": "Page", "parameters": {"title": "Root"}, "how": "root"}}
    ]})",
        hooks);
    EXPECT_THAT(played.failures,
        ElementsAre("step 3 (tab 3): the tab bar has 3 buttons (" + folder() + "/01-step-3-failed.png)",
            "step 4 (open Page): no screen to present over (" + folder() + "/01-step-4-failed.png)",
            "step 6 (login nobody): no such member (" + folder() + "/01-step-6-failed.png)"));
    // The refused tab 3 left no selection behind.
    EXPECT_EQ(selected, (std::vector<size_t>{2}));
    EXPECT_THAT(logins, ElementsAre("20001", "nobody"));
    // The hook is asked with the step's name, parameters and how, over the top screen.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].parameters, (base::Json{{"title", "Pushed"}}));
    EXPECT_EQ(asked[0].how, ui::TourStep::How::Push);
    // The screen handed over is the window's tab bar controller, not the page showing inside it.
    EXPECT_EQ(asked[0].from, tabs);
    EXPECT_EQ(asked[1].how, ui::TourStep::How::Present);
    EXPECT_EQ(asked[2].name, "Page");
    EXPECT_EQ(asked[2].parameters, (base::Json{{"title", "Root"}}));
    EXPECT_EQ(asked[2].how, ui::TourStep::How::Root);
}

// Member 20001 plays through and answers the alert. Member 20002 fails at its first step, so its
// second, which would open the alert again, must not run. Member 20003 asks for a picture, which a
// login may not take, and the last member is unknown to the hook.
TEST_F(TourPlayerTest, ALoginPlaysTheStepsItsHookGivesAndAFailureSkipsTheRestOfThem)
{
    auto window = DemoScreens::install();
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
    auto list = std::dynamic_pointer_cast<DemoListController>(nav->viewControllers().front());
    const std::map<std::string, std::string> logins = {
        {"20001",
            R"([{"tap": {"text": "Show alert"}}, {"wait": {"text": "Hello"}}, {"tap": {"text": "OK"}}])"},
        {"20002", R"([{"tap": {"text": "Nowhere"}}, {"tap": {"text": "Show alert"}}])"},
        {"20003", R"([{"screenshot": "inside"}])"},
    };
    ui::TourPlayer::Hooks hooks;
    hooks.login = [&logins](const std::string& member, std::string& error) {
        // Stays empty for an unknown member and for steps that do not parse; in both cases error
        // holds the reason.
        std::optional<std::vector<ui::TourStep>> steps;
        auto found = logins.find(member);
        if (found == logins.end())
            error = "no such member";
        else if (auto tour = ui::Tour::parse(R"({"steps": )" + found->second + "}", error))
            steps = tour->steps;
        return steps;
    };
    Played played = play(R"({"steps": [
        {"login": "20001"},
        {"login": "20002"},
        {"login": "20003"},
        {"login": "nobody"},
        {"screenshot": "after"}
    ]})",
        hooks, 0.05);
    // A step inside a login is reported under the number of the tour's login step, with the inner
    // step told after the colon. The picture borrows its name from the screenshot "after", which
    // the later failures share.
    EXPECT_THAT(played.failures,
        ElementsAre("step 2 (login 20002: tap text “Nowhere”): not on screen after 0.5 s (" + folder()
                + "/01-after-failed.png)",
            "step 3 (login 20003): the login's steps may not log in or take pictures",
            "step 4 (login nobody): no such member"));
    EXPECT_EQ(list->alertAnswer(), "OK");
    // The failed login's later steps never played: no alert is left open.
    EXPECT_THAT(velmora::test::alertsOnScreen(), ElementsAre());
}

// A login's password never reaches a failure line: its typing step is told without its text.
TEST_F(TourPlayerTest, AFailedLoginStepNeverPrintsThePassword)
{
    DemoScreens::install();
    std::string password;
    ui::TourPlayer::Hooks hooks;
    hooks.login = [&password](const std::string& member, std::string& error) {
        // The real login steps are used, so the test covers the way they mark the password as
        // hidden. A refused member passes through unchanged with its error.
        auto steps = TourLogin::steps(member, error);
        if (!steps)
            return steps;
        // From the password on, where nothing takes it.
        auto typed = std::find_if(steps->rbegin(), steps->rend(),
            [](const ui::TourStep& step) { return step.action == ui::TourStep::Action::Type; });
        EXPECT_NE(typed, steps->rend());
        password = typed->text;
        // The search ran backwards, so base() points one past the step it found and prev() leads
        // back to it. With tap, type, type, tap it stops at index 2, base() is index 3, and
        // indices 0 and 1 are erased: typing the password becomes the first step.
        steps->erase(steps->begin(), std::prev(typed.base()));
        return steps;
    };
    Played played = play(R"({"steps": [{"login": "13800000000"}]})", hooks);
    // An empty password would be found at position 0 of any line, so the search below would prove
    // nothing.
    ASSERT_FALSE(password.empty());
    EXPECT_THAT(played.failures,
        ElementsAre(::testing::StartsWith(
            "step 1 (login 13800000000: type a hidden text): nothing on screen takes text")));
    for (const std::string& line : played.failures)
        EXPECT_EQ(line.find(password), std::string::npos) << line;
}

// The alert is due 30 s ahead on the virtual clock. The first tour meets a busy background queue
// and must say what keeps it busy; the second runs once the queue is idle and has to reach the
// alert without polling through those 30 s.
TEST_F(TourPlayerTest, WaitsForConditionsAndLeapToATimerWhenNothingElseCanBringThem)
{
    DemoScreens::install();
    auto alertLater = loop().schedule(30, false, [this] { ui.tap("Show alert"); });
    // Background work keeps the client busy until it is let go.
    std::atomic<bool> release = false;
    // The worker spins on a local flag, so it has to be released and waited for before this test
    // returns.
    auto work = base::BackgroundQueue::shared().run([&release] {
        while (!release)
            std::this_thread::yield();
    });
    Played busy = play(R"({"steps": [{"idle": true, "timeout": 0}]})");
    release = true;
    base::BackgroundQueue::shared().waitUntilIdle();
    EXPECT_THAT(busy.failures,
        ElementsAre("step 1 (wait until idle): still busy after 0 s: background work runs (" + folder()
            + "/01-step-1-failed.png)"));

    const double start = loop().now();
    // The first wait for "Hello" has no time to spare and fails before the timer is due; the
    // second allows 60 s, which covers the 30 s timer, so the clock may leap to it. The last step
    // fails because the row "Show alert" stays on the list after the alert has gone.
    Played played = play(R"({"steps": [
        {"idle": true},
        {"wait": {"text": "Hello"}, "timeout": 0},
        {"wait": {"text": "Hello"}, "timeout": 60},
        {"screenshot": "alert"},
        {"tap": {"text": "OK"}},
        {"gone": {"text": "Hello"}},
        {"gone": {"text": "Show alert"}, "timeout": 0}
    ]})");
    EXPECT_THAT(played.failures,
        ElementsAre(
            "step 2 (wait for text “Hello”): not on screen after 0 s (" + folder() + "/01-alert-failed.png)",
            "step 7 (wait until text “Show alert” is gone): still on screen after 0 s (" + folder()
                + "/02-step-7-failed.png)"));
    // The alert's 30 s came at once: a wait within its time-out does not sit them out.
    EXPECT_GE(loop().now() - start, 30);
    // turns counts the poll intervals play() let pass, so a low count shows that the time came
    // from the player's leap and not from polling.
    EXPECT_LT(played.turns, 30);
}

// A time-out of 0.05 s at scale 4 makes 0.2 s, and the failure line tells the scaled time. It is
// measured on the steady clock because the virtual one can move on without any real time passing.
TEST_F(TourPlayerTest, AWaitLastsItsTimeTimesTheScaleInRealTime)
{
    DemoScreens::install();
    const auto start = std::chrono::steady_clock::now();
    Played played = play(R"({"steps": [{"wait": {"text": "Nowhere"}, "timeout": 0.05}]})", {}, 4);
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.2);
    EXPECT_THAT(played.failures,
        ElementsAre("step 1 (wait for text “Nowhere”): not on screen after 0.2 s (" + folder()
            + "/01-step-1-failed.png)"));
}

// The button ticks once a second while it is pressed and writes the count into its label, which
// the tour can wait for. Three ticks must pass with the finger down, and the picture must not cost
// a fourth, so the release reports 3.
TEST_F(TourPlayerTest, AHeldFingerStaysDownWhileLaterStepsWaitAndPictureUntilItIsLifted)
{
    auto root = std::make_shared<ui::ViewController>();
    auto window = velmora::test::keyWindow(root, ui);
    auto button = ui::Button::make(ui::ButtonType::Custom, {50, 100, 100, 100});
    button->accessibilityIdentifier = "record";
    root->view()->addSubview(button);
    std::vector<std::string> events;
    base::Timer ticks;
    int seconds = 0;
    button->addTarget(ui::TouchDown, [&](ui::Control&) {
        events.push_back("down");
        ticks = loop().schedule(
            1, true, [&] { button->accessibilityLabel = "held " + std::to_string(++seconds); });
    });
    button->addTarget(ui::TouchUpInside, [&](ui::Control&) {
        events.push_back("up after " + std::to_string(seconds));
        ticks.invalidate();
    });

    Played played = play(R"({"steps": [
        {"hold": {"identifier": "record"}},
        {"wait": {"label": "held 3"}},
        {"screenshot": "held"},
        {"lift": true}
    ]})");
    EXPECT_THAT(played.failures, ElementsAre());
    EXPECT_THAT(played.written, ElementsAre("01-held.png"));
    EXPECT_THAT(events, ElementsAre("down", "up after 3"));
    // Were the timer still running, three more seconds would bring the label to "held 6".
    advance(3);
    EXPECT_EQ(button->accessibilityLabel, "held 3") << "the finger was lifted";
}

// The recognizer needs 2.5 s. The first press names 2 s, which is kept although it is too short,
// and so begins nothing; the second names no time and is held for as long as the recognizer asks.
TEST_F(TourPlayerTest, ALongPressHoldsAsLongAsTheGestureUnderTheFingerNeeds)
{
    auto root = std::make_shared<ui::ViewController>();
    auto window = velmora::test::keyWindow(root, ui);
    auto pad = std::make_shared<ui::View>(gfx::Rect{50, 100, 200, 200});
    pad->accessibilityIdentifier = "pad";
    root->view()->addSubview(pad);
    std::vector<double> began;
    auto press = std::make_shared<ui::LongPressGestureRecognizer>([&](ui::GestureRecognizer& recognizer) {
        // The handler is also called for other states, so only Began is counted, once for each
        // recognised press.
        if (recognizer.state() == ui::GestureState::Began)
            began.push_back(loop().now());
    });
    press->minimumPressDuration = 2.5;
    pad->addGestureRecognizer(press);
    // The first point lies inside the pad, which spans 50 to 250 across and 100 to 300 down. The
    // second lies outside it and gets a recognizer's default.
    EXPECT_EQ(ui.longPressDuration({150, 200}), 2.5);
    EXPECT_EQ(ui.longPressDuration({10, 10}), ui::LongPressGestureRecognizer().minimumPressDuration);

    const double start = loop().now();
    Played played = play(R"({"steps": [
        {"longPress": {"identifier": "pad"}, "seconds": 2},
        {"longPress": {"identifier": "pad"}}
    ]})");
    EXPECT_THAT(played.failures, ElementsAre());
    ASSERT_EQ(began.size(), 1u);
    // The first press takes 2 s and the second begins after another 2.5 s, so 4.5 s is the
    // earliest possible moment.
    EXPECT_GE(began[0] - start, 4.5);
}

// A picture shows the screen at rest: an animation a few ticks from its end (a progress line filling)
// has ended, while what is meant to stay a while (a notice) is still there.
TEST_F(TourPlayerTest, APictureWaitsForAnAnimationAboutToEndButNotForANotice)
{
    auto root = std::make_shared<ui::ViewController>();
    auto window = velmora::test::keyWindow(root, ui);
    // The white background is what the picture must show where the line was.
    root->view()->setBackgroundColor(ui::Color::white(1));
    auto start = ui::Button::make(ui::ButtonType::Custom, {0, 400, 100, 100});
    start->accessibilityIdentifier = "go";
    root->view()->addSubview(start);
    auto line = std::make_shared<ui::View>(gfx::Rect{0, 100, 375, 20});
    line->setBackgroundColor(ui::Color::rgb(255, 0, 0));
    line->setHidden(true);
    root->view()->addSubview(line);
    auto notice = std::make_shared<ui::View>(gfx::Rect{0, 200, 375, 20});
    notice->setBackgroundColor(ui::Color::rgb(0, 0, 255));
    notice->setHidden(true);
    root->view()->addSubview(notice);
    base::Timer filling;
    base::Timer showing;
    int ticks = 0;
    start->addTarget(ui::TouchUpInside, [&](ui::Control&) {
        line->setHidden(false);
        notice->setHidden(false);
        ticks = 0;
        // Eleven ticks of 0.01 s end the line about 0.11 s after the tap, while the notice below
        // stays for 1.5 s. The picture has to fall between the two.
        filling = loop().schedule(0.01, true, [&] {
            if (++ticks == 11) {
                line->setHidden(true);
                filling.invalidate();
            }
        });
        showing = loop().schedule(1.5, false, [&] { notice->setHidden(true); });
    });

    Played played = play(R"({"steps": [{"tap": {"identifier": "go"}}, {"screenshot": "after"}]})");
    EXPECT_THAT(played.failures, ElementsAre());
    ASSERT_THAT(played.written, ElementsAre("01-after.png"));
    auto picture = gfx::Image::fromFile(folder() + "/01-after.png");
    ASSERT_TRUE(picture);
    // Pictures have two pixels to a point: pixel (100, 220) is point (50, 110), inside the line's
    // 100 to 120, and pixel (100, 420) is point (50, 210), inside the notice's 200 to 220.
    EXPECT_EQ(picture->pixel(100, 220), ui::Color::white(1)) << "the line had ended";
    EXPECT_EQ(picture->pixel(100, 420), ui::Color::rgb(0, 0, 255)) << "the notice was still there";
}

// A tap lands only once its target can take it: not while a sheet lies over it, while it is disabled
// or while it takes no touches (a button resting after a tap); it waits as a wait step does, moving
// the clock on to what ends the block. A caption under its own row's button is tapped through it.
TEST_F(TourPlayerTest, ATapWaitsUntilItsTargetCanTakeIt)
{
    // One way a button can be kept from taking a tap, with the tour to play and what must come of
    // it. An empty function from block means nothing will be lifted later, either because the case
    // needs no lifting or because the block is meant to last.
    struct Case {
        std::string name;
        // Blocks the button; returns what unblocks it (nothing: it stays blocked).
        std::function<std::function<void()>(ui::View& page, ui::Button& button)> block;
        std::string tour;
        double waitScale;
        std::vector<std::string> failures;
        int taps;
    };
    const std::string tapBuy = R"({"steps": [{"tap": {"identifier": "buy"}}]})";
    const std::vector<Case> cases = {
        {"covered by a sheet until it goes",
            [](ui::View& page, ui::Button&) {
                // Added after the row, the sheet lies on top of it and covers the whole page.
                auto sheet = std::make_shared<ui::View>(page.bounds());
                page.addSubview(sheet);
                return std::function<void()>([sheet] { sheet->removeFromSuperview(); });
            },
            tapBuy, 1, {}, 1},
        {"disabled until enabled",
            [](ui::View&, ui::Button& button) {
                button.setEnabled(false);
                return std::function<void()>([&button] { button.setEnabled(true); });
            },
            tapBuy, 1, {}, 1},
        {"resting after a tap",
            [](ui::View&, ui::Button& button) {
                button.setUserInteractionEnabled(false);
                return std::function<void()>([&button] { button.setUserInteractionEnabled(true); });
            },
            tapBuy, 1, {}, 1},
        {"not on screen until its page has loaded it",
            [](ui::View&, ui::Button& button) {
                // The row is read before the removal, because afterwards the button has no
                // superview to ask. Row and button are then captured by shared pointer, so the
                // same button can be put back.
                auto row = button.superview();
                auto shown = button.sharedView();
                button.removeFromSuperview();
                return std::function<void()>([row, shown] { row->addSubview(shown); });
            },
            tapBuy, 1, {}, 1},
        {"a caption under its own row's button",
            [](ui::View&, ui::Button&) { return std::function<void()>(); },
            R"({"steps": [{"tap": {"text": "钱包"}}]})", 1, {}, 1},
        {"covered for good",
            [](ui::View& page, ui::Button&) {
                // This sheet is not kept for removal, so the tap runs into its time-out, cut to
                // 0.5 s by the scale, and the line names the class of the view in the way.
                page.addSubview(std::make_shared<ui::View>(page.bounds()));
                return std::function<void()>();
            },
            tapBuy, 0.05,
            {"step 1 (tap identifier “buy”): cannot take the tap after 0.5 s: covered by ui::View ("
                + folder() + "/01-step-1-failed.png)"},
            0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = std::make_shared<ui::ViewController>();
        auto window = velmora::test::keyWindow(root, ui);
        auto page = root->view();
        auto row = std::make_shared<ui::View>(gfx::Rect{0, 300, 375, 60});
        auto caption = std::make_shared<ui::Label>(gfx::Rect{20, 20, 100, 20});
        caption->setText("钱包");
        row->addSubview(caption);
        // The button fills the row and is added after the caption, so a tap aimed at the caption's
        // text lands on the button.
        auto button = ui::Button::make(ui::ButtonType::Custom, {0, 0, 375, 60});
        button->accessibilityIdentifier = "buy";
        row->addSubview(button);
        page->addSubview(row);
        int taps = 0;
        button->addTarget(ui::TouchUpInside, [&taps](ui::Control&) { ++taps; });
        // Runs only when the page is complete, since the cases cover or take away what is already
        // there.
        auto unblock = c.block(*page, *button);
        base::Timer later;
        if (unblock)
            later = loop().schedule(2, false, unblock);
        // The unblocking is set for 2 s from here on the virtual clock, so a tap that waited for
        // it cannot finish sooner; less time would mean it was counted while still blocked.
        const double start = loop().now();
        Played played = play(c.tour, {}, c.waitScale);
        EXPECT_THAT(played.failures, ::testing::ElementsAreArray(c.failures));
        EXPECT_EQ(taps, c.taps);
        if (unblock) {
            EXPECT_GE(loop().now() - start, 2) << "tapped once it could take it";
        }
        // Puts this case's window away, so its button and caption are not on screen when the next
        // case looks for the same ones.
        window->setVisible(false);
    }
}

} // namespace
