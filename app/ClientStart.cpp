#include "ClientStart.h"

#include "DemoScreens.h"
#include "SampleLogin.h"
#include "base/Log.h"
#include "core/NetRequest.h"
#include "kits/PushClient.h"
#include "shell/AppDelegate.h"
#include "ui/Application.h"
#include "uikit/HNPNavigationController.h"
#include "uikit/ScrollViewTouch.h"

void ClientStart::prepare()
{
    ScrollViewTouch::install();
    DemoScreens::registerScreens();
}

void ClientStart::startClient(const std::string& pushFile)
{
    auto& app = ui::Application::shared();
    app.setDelegate(std::make_shared<AppDelegate>());
    base::Json launchOptions = base::Json::object();
    bool withPayload = false;
    if (!pushFile.empty()) {
        if (auto withFile = kits::PushClient::launchOptionsFromFile(pushFile)) {
            launchOptions = std::move(*withFile);
            withPayload = true;
        }
    }
    app.launch(launchOptions);
    if (withPayload)
        kits::PushClient::shared().deliverFromFile(pushFile);
    app.becomeActive();
}

void ClientStart::startDemo()
{
    base::log(base::LogLevel::Info, "showing the demo screens");
    NetRequest::requestUdidInfoCompletion([](bool ok) {
        base::log(ok ? base::LogLevel::Info : base::LogLevel::Warning,
            ok ? "device registered" : "device registration failed");
    });
    DemoScreens::install();
}

ui::TourPlayer::Hooks ClientStart::tourHooks()
{
    ui::TourPlayer::Hooks hooks;
    hooks.login = &SampleLogin::logIn;
    hooks.navigationController = [](std::shared_ptr<ui::ViewController> screen) {
        return std::static_pointer_cast<ui::NavigationController>(
            std::make_shared<HNPNavigationController>(std::move(screen)));
    };
    return hooks;
}
