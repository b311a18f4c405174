#include "ClientStart.h"
#include "DemoScreens.h"
#include "base/Files.h"
#include "support/UIDriver.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Tour.h"
#include "ui/Window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using velmora::test::UITest;

// Plays tours on the virtual clock against the demo screens.
class TourPlayerTest : public UITest {
protected:
    struct Played {
        std::vector<std::string> failures;
        std::vector<std::string> written; // file names
    };

    Played play(const std::string& text, ui::TourPlayer::Hooks hooks = {})
    {
        std::string error;
        auto tour = ui::Tour::parse(text, error);
        EXPECT_TRUE(tour) << error;
        if (!tour)
            return {};
        ui::TourPlayer::Options options;
        options.folder = folder();
        options.hooks = std::move(hooks);
        std::vector<std::string> lines;
        options.report = [&lines](const std::string& line) { lines.push_back(line); };
        bool finished = false;
        options.finished = [&finished] { finished = true; };
        auto player = ui::TourPlayer::make(std::move(*tour), std::move(options));
        player->start();
        for (int i = 0; i < 10000 && !player->isFinished(); ++i)
            advance(ui::TourPlayer::kPollInterval);
        EXPECT_TRUE(player->isFinished());
        EXPECT_TRUE(finished);
        EXPECT_EQ(lines, player->failures());
        Played played{player->failures(), {}};
        for (const auto& path : player->written()) {
            EXPECT_TRUE(base::fileExists(path)) << path;
            played.written.push_back(std::filesystem::path(path).filename().string());
        }
        return played;
    }
    std::string folder() const { return home() + "/shots"; }
};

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
        {"type": "你好"},
        {"wait": {"text": "You typed: 你好"}},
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
    EXPECT_THAT(played.written, ElementsAre("01-alert.png", "02-typed.png", "03-pushed.png"));
    ASSERT_EQ(nav->viewControllers().size(), 1u);
    auto list = std::dynamic_pointer_cast<DemoListController>(nav->viewControllers().front());
    EXPECT_EQ(list->alertAnswer(), "OK");
    EXPECT_EQ(list->tableView()->contentOffset().y, 400);
}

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
        {"back": true}
    ]})");
    EXPECT_THAT(played.failures,
        ElementsAre("step 1 (wait for text “Nowhere”): not on screen after 0 s (" + folder()
                + "/01-alert-failed.png)",
            "step 4 (tap text “Nowhere”): not on screen (" + folder() + "/02-list-failed.png)",
            "step 5 (type “lost”): nothing on screen takes text", "step 6 (tab 1): no tab bar on screen",
            "step 7 (open Missing): this build opens no screens by name",
            "step 8 (login 20001): this build has no login for a tour",
            "step 11 (back): nothing to go back to (" + folder() + "/03-step-11-failed.png)"));
    // The failed wait's picture stands in for the screenshot it led to.
    EXPECT_THAT(
        played.written, ElementsAre("01-alert-failed.png", "02-list-failed.png", "03-step-11-failed.png"));
}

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

    struct Asked {
        std::string name;
        base::Json parameters;
        ui::TourStep::How how;
        std::shared_ptr<ui::ViewController> from;
    };
    std::vector<Asked> asked;
    std::vector<std::string> logins;
    ui::TourPlayer::Hooks hooks;
    hooks.open = [&asked](const std::string& name, const base::Json& parameters, ui::TourStep::How how,
                     std::shared_ptr<ui::ViewController> from) {
        asked.push_back({name, parameters, how, std::move(from)});
        return std::string(how == ui::TourStep::How::Present ? "no screen to present over" : "");
    };
    hooks.login = [&logins](const std::string& member, ui::TourPlayer::Done done) {
        logins.push_back(member);
        done(member == "20001" ? "" : "no such member");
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
    EXPECT_EQ(selected, (std::vector<size_t>{2}));
    EXPECT_THAT(logins, ElementsAre("20001", "nobody"));
    // The hook is asked with the step's name, parameters and how, over the top screen.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].parameters, (base::Json{{"title", "Pushed"}}));
    EXPECT_EQ(asked[0].how, ui::TourStep::How::Push);
    EXPECT_EQ(asked[0].from, tabs);
    EXPECT_EQ(asked[1].how, ui::TourStep::How::Present);
    EXPECT_EQ(asked[2].name, "Page");
    EXPECT_EQ(asked[2].parameters, (base::Json{{"title", "Root"}}));
    EXPECT_EQ(asked[2].how, ui::TourStep::How::Root);
}

} // namespace
