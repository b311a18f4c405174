/*
 * Gives the channel administration tests a running app around one navigation controller, with a
 * scripted server loaded with sample data. SetUp() builds the window; a test then logs in if it
 * needs a member, pushes a screen and waits for its requests. The helpers settle the interface
 * before they return, so a test can read the screen straight away.
 */
#pragma once

#include "core/app/KRAppSetting.h"
#include "core/net/NetRequest.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"

#include "support/SampleSecrets.h"
#include "support/ServiceTest.h"
#include "support/SettingsDocument.h"
#include "support/UIDriver.h"

#include "kits/ProgressHUD.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <memory>
#include <optional>
#include <string>

namespace velmora::test {

// A navigation controller in a key window over the sample community's stand-in, in Chinese.
class ChannelAdminTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        server().loadSample(VELMORA_SOURCE_DIR "/resources/sample");
        editSetting([&](KRAppSetting& s) { s.pindaoName = "频道"; });
        root = std::make_shared<ui::ViewController>();
        navigation = std::make_shared<ui::NavigationController>(root);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        ui.settle();
    }

    // Saves the account's record first and then asks for a session, which must succeed. A failed
    // ASSERT here only leaves this helper; the calling test goes on.
    void logInAs(const std::string& uid, const std::string& phone)
    {
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", uid}, {"phone", phone}, {"safe_md5", sampleSafe(uid)}}));
        // Empty until the callback runs, which keeps "no answer yet" apart from "refused". The
        // callback holds it by reference.
        std::optional<bool> renewed;
        NetRequest::requestUdidSessionCompletion([&](bool ok) { renewed = ok; });
        ASSERT_TRUE(pumpUntil([&] { return renewed.has_value(); }));
        ASSERT_TRUE(*renewed);
    }
    void logInAsCreator() { logInAs("20004", "13600000004"); }

    void push(const std::shared_ptr<ui::ViewController>& screen)
    {
        navigation->pushViewController(screen, false);
        ui.settle();
    }

    // Waits for `count` requests of `route` and lets their replies land.
    void waitForRequests(const std::string& route, size_t count)
    {
        // Counts since the last clearRequests(), and more requests than asked for also pass.
        ASSERT_TRUE(pumpUntil([&] { return server().requests(route).size() >= count; }));
        waitUntilIdle();
        ui.settle();
    }

    // The text of the toast over `view`, "" for none.
    static std::string toastOver(const std::shared_ptr<ui::View>& view)
    {
        auto hud = kits::ProgressHUD::HUDForView(view);
        return hud ? hud->labelText() : std::string();
    }
    std::string toastOverNavigation() const { return toastOver(navigation->view()); }

    UIDriver ui;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
};

} // namespace velmora::test
