/*
 * Brings the process up: shared setup, then either the client itself or the demo screens, and the
 * hooks through which a tour drives it. startClient() puts the delegate on the shared application,
 * and connectChat() later looks it up there, so the chat hook depends on that start having run.
 */
#include "ClientStart.h"

#include "DemoScreens.h"
#include "TourLogin.h"
#include "WidgetGallery.h"
#include "base/Log.h"
#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "kits/PushClient.h"
#include "shell/AppDelegate.h"
#include "ui/Application.h"
#include "uikit/controls/ScrollViewTouch.h"
#include "uikit/screens/ScreenRouter.h"

void ClientStart::prepare()
{
    base::setSecretKeys(ApiUrl::secretKeys());
    ScrollViewTouch::install();
    DemoScreens::registerScreens();
    WidgetGallery::registerScreens();
}

void ClientStart::startClient(const std::string& pushFile)
{
    auto& app = ui::Application::shared();
    app.setDelegate(std::make_shared<AppDelegate>());
    base::Json launchOptions = base::Json::object();
    bool withPayload = false;
    if (!pushFile.empty()) {
        // A file that gives no launch options leaves withPayload false, so the client starts
        // plainly and nothing is delivered after the launch.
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

std::string ClientStart::connectChat()
{
    // The cast gives null both when no delegate is set and when it is of another type, so both
    // cases return the same message.
    auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::Application::shared().delegate());
    if (!delegate)
        return "the client has not started";
    delegate->connectSever();
    return {};
}

ui::TourPlayer::Hooks ClientStart::tourHooks()
{
    ui::TourPlayer::Hooks hooks;
    hooks.login = &TourLogin::steps;
    hooks.open = [](const std::string& name, const base::Json& parameters, ui::TourStep::How how,
                     std::shared_ptr<ui::ViewController> from) {
        // Push is the fallback: a tour step that is neither Present nor Root is pushed.
        auto routed = ScreenRouter::How::Push;
        if (how == ui::TourStep::How::Present)
            routed = ScreenRouter::How::Present;
        else if (how == ui::TourStep::How::Root)
            routed = ScreenRouter::How::Root;
        return ScreenRouter::shared().open(name, parameters, from, routed).error;
    };
    // The hook's string argument is ignored; the chat connects the same way whatever the step
    // says.
    hooks.chat = [](const std::string&) { return connectChat(); };
    return hooks;
}
