#pragma once

#include "composer/longpost/PostingViewController.h"

#include "support/SampleSecrets.h"
#include "support/ServiceTest.h"
#include "support/SettingsDocument.h"
#include "support/UIDriver.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "core/app/KRAppSetting.h"
#include "core/net/NetRequest.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::test {

// A composer sending to the stand-in: a key window over a plain screen the composer is presented on,
// and the post page it opens after a send stood in for by a screen that keeps its parameters.
class ComposerScreenTest : public ServiceTest {
protected:
    class PostPage : public ui::ViewController {
    public:
        base::Json parameters;
    };

    // `action`: the request a send makes.
    explicit ComposerScreenTest(std::string action)
        : action_(std::move(action))
    {
    }

    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        editSetting([&](KRAppSetting& s) { s.openPostTradingAuth = false; });
        ScreenRouter::shared().registerRoute(routes::kPost, [](const base::Json& parameters) {
            auto page = std::make_shared<PostPage>();
            page->parameters = parameters;
            return page;
        });
        root = std::make_shared<ui::ViewController>();
        window = keyWindow(root, ui);
    }

    void close()
    {
        if (root->presentedViewController())
            root->dismissViewController(false);
        nav = nullptr;
        ui.settle();
    }

    std::vector<standin::Request> sent() { return server().requests(action_); }

    // Runs `send` and waits for its request to arrive at the service.
    standin::Request sendAndWait(const std::function<void()>& send)
    {
        const size_t before = sent().size();
        send();
        EXPECT_TRUE(pumpUntil([&] { return sent().size() == before + 1; }));
        return sent().empty() ? standin::Request{} : sent().back();
    }

    // The sample community loaded, and its member 20001 signed in on this device.
    void signInToSample()
    {
        server().loadSample(base::Bundle::main().folder() + "/sample");
        ASSERT_TRUE(SQLDataBase().save(
            {{"phone_uid", "20001"}, {"phone", "13800000000"}, {"safe_md5", sampleSafe("20001")}}));
        std::optional<bool> renewed;
        NetRequest::requestUdidSessionCompletion([&](bool ok) { renewed = ok; });
        ASSERT_TRUE(pumpUntil([&] { return renewed.has_value(); }));
        ASSERT_TRUE(*renewed);
    }

    bool onTop(const std::shared_ptr<ui::ViewController>& screen) const
    {
        return nav && nav->topViewController() == screen;
    }

    // A send given up: its button back, one alert more than `alertsBefore` reading `alert`, and the
    // composer kept on screen.
    void expectKeptWithAlert(
        const std::shared_ptr<PostingViewController>& composer, size_t alertsBefore, const std::string& alert)
    {
        ASSERT_TRUE(pumpUntil([&] { return composer->sendBarBtn()->enabled; }));
        ui.settle();
        const auto shown = alertsOnScreen();
        ASSERT_EQ(shown.size(), alertsBefore + 1);
        EXPECT_EQ(shown.back(), alert);
        EXPECT_TRUE(onTop(composer));
    }

    UIDriver ui;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;

private:
    std::string action_;
};

} // namespace velmora::test
