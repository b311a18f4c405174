// The Velmora client: starts the platform and runs the client's main loop.

#include "DemoScreens.h"
#include "DesktopWindow.h"
#include "UiInputSink.h"
#include "base/Bundle.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "core/NetRequest.h"
#include "kits/PushClient.h"
#include "shell/AppDelegate.h"
#include "shell/HNPTabBarController.h"
#include "shell/KRAdVC.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "uikit/ScrollViewTouch.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

struct Options {
    std::string service;
    std::string screenshots;
    std::string push;
    bool headless = false;
    bool demo = false;
    // Headless: stop at the first frame of the tab bar (the launch benchmark).
    bool firstFrame = false;
};

Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (arg == "--service")
            options.service = value();
        else if (arg == "--screenshots")
            options.screenshots = value();
        else if (arg == "--headless")
            options.headless = true;
        else if (arg == "--first-frame")
            options.firstFrame = options.headless = true;
        else if (arg == "--demo")
            options.demo = true;
        else if (arg == "--push")
            options.push = value();
        else if (arg == "--help" || arg == "-h") {
            std::cout
                << "usage: velmora [--service HOST:PORT] [--headless] [--screenshots DIR] [--push FILE.json]"
                   " [--demo] [--first-frame]\n";
            std::exit(0);
        } else {
            std::cerr << "velmora: unknown option " << arg << "\n";
            std::exit(2);
        }
    }
    return options;
}

bool saveScreenshot(const DesktopWindow::Renderer& renderer, const DesktopWindow::Options& window,
    const std::string& folder, const std::string& name)
{
    std::string path = DesktopWindow::saveScreenshot(renderer, window.size, window.scale, folder, name);
    if (path.empty()) {
        std::cerr << "velmora: cannot write a screenshot to " << folder << "\n";
        return false;
    }
    std::cout << "velmora: screenshot written to " << path << "\n";
    return true;
}

// The demo screens of the UI layer, as the client showed them before its own start existed.
std::shared_ptr<ui::Window> startDemo(bool& registered)
{
    base::log(base::LogLevel::Info, "showing the demo screens");
    NetRequest::requestUdidInfoCompletion([&registered](bool ok) {
        registered = true;
        base::log(ok ? base::LogLevel::Info : base::LogLevel::Warning,
            ok ? "device registered" : "device registration failed");
    });
    return DemoScreens::install();
}

// The client's own start. A payload file starts the process as a tapped notification does: it is in
// the launch options and the push client delivers it once the launch has finished.
void startClient(const Options& options)
{
    auto& app = ui::Application::shared();
    app.setDelegate(std::make_shared<AppDelegate>());
    base::Json launchOptions = base::Json::object();
    bool withPayload = false;
    if (!options.push.empty()) {
        if (auto withFile = kits::PushClient::launchOptionsFromFile(options.push)) {
            launchOptions = std::move(*withFile);
            withPayload = true;
        }
    }
    app.launch(launchOptions);
    if (withPayload)
        kits::PushClient::shared().deliverFromFile(options.push);
    app.becomeActive();
}

std::shared_ptr<KRAdVC> splash()
{
    auto delegate = AppDelegate::shared();
    auto window = delegate ? delegate->window() : nullptr;
    return window ? std::dynamic_pointer_cast<KRAdVC>(window->rootViewController()) : nullptr;
}

bool splashPictureShown()
{
    auto page = splash();
    auto picture = page && page->adView ? page->adView->imageIv() : nullptr;
    return picture && !picture->image().isNull();
}

bool tabBarShown()
{
    auto delegate = AppDelegate::shared();
    auto window = delegate ? delegate->window() : nullptr;
    return window && delegate->rootViewController()
        && window->rootViewController()
        == std::static_pointer_cast<ui::ViewController>(delegate->rootViewController());
}

// Headless: the splash when the settings carry one, then the tab bar once its 3 seconds are over.
int takeStartScreenshots(
    const DesktopWindow::Renderer& renderer, const DesktopWindow::Options& window, const std::string& folder)
{
    auto& loop = base::RunLoop::main();
    // A new version registers the device and fetches the settings before the start window.
    loop.runUntil([] { return splash() || tabBarShown(); }, NetRequest::kTimeout);
    if (splash()) {
        // The picture is asked for at the first layout (a frame on a display) and comes from the image
        // service; the splash's timer leaves time to wait for it.
        ui::Application::shared().layoutIfNeeded();
        loop.runUntil(splashPictureShown, AppDelegate::kAdSeconds / 2);
        if (!saveScreenshot(renderer, window, folder, "splash"))
            return 1;
        loop.runUntil([] { return tabBarShown(); }, AppDelegate::kAdSeconds + 0.5);
    }
    // The tab pages ask for their first replies.
    loop.runUntil([] { return false; }, 0.5);
    return saveScreenshot(renderer, window, folder, "startup") ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    Options options = parseOptions(argc, argv);
    auto& bundle = base::Bundle::main();
    if (!options.service.empty())
        bundle.setServiceHost(options.service);

    base::log(base::LogLevel::Info, "Velmora ", bundle.infoString("CFBundleShortVersionString"), " for ",
        bundle.infoString("app_kind"), ", resources in ", bundle.folder());

    DesktopWindow::Options window;
    ui::Screen::main().setSize(window.size);
    ui::Screen::main().setScale(window.scale);
    DesktopWindow::Renderer renderer
        = [](gfx::Painter& painter, gfx::Size size) { ui::Application::shared().render(painter, size); };

    // Every scroll view of the client follows its own rule for drags that start on a button.
    ScrollViewTouch::install();

    bool registered = false;
    std::shared_ptr<ui::Window> demoWindow;
    if (options.demo)
        demoWindow = startDemo(registered);
    else
        startClient(options);

    if (options.headless || !DesktopWindow::hasDisplay()) {
        std::string folder = options.screenshots.empty() ? std::string("screenshots") : options.screenshots;
        if (options.firstFrame) {
            base::RunLoop::main().runUntil([] { return tabBarShown(); }, NetRequest::kTimeout);
            return tabBarShown() && saveScreenshot(renderer, window, folder, "tabs") ? 0 : 1;
        }
        if (!options.demo)
            return takeStartScreenshots(renderer, window, folder);
        // Let the start-up requests finish before the frame is taken.
        base::RunLoop::main().runUntil([&registered] { return registered; }, NetRequest::kTimeout);
        return saveScreenshot(renderer, window, folder, "startup") ? 0 : 1;
    }
    DesktopWindow desktop(renderer, window);
    auto input = std::make_shared<UiInputSink>();
    desktop.setInputSink(input);
    ui::Screen::setDisplayHook([&desktop] { desktop.setNeedsDisplay(); });
    int status = desktop.run();
    ui::Screen::setDisplayHook(nullptr);
    return status;
}
