// The Velmora client: starts the platform and runs the client's main loop.

#include "DemoScreens.h"
#include "DesktopWindow.h"
#include "UiInputSink.h"
#include "base/Bundle.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "core/NetRequest.h"
#include "ui/Application.h"
#include "ui/Screen.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

struct Options {
    std::string service;
    std::string screenshots;
    bool headless = false;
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
        else if (arg == "--help" || arg == "-h") {
            std::cout << "usage: velmora [--service HOST:PORT] [--headless] [--screenshots DIR]\n";
            std::exit(0);
        } else {
            std::cerr << "velmora: unknown option " << arg << "\n";
            std::exit(2);
        }
    }
    return options;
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
    base::log(base::LogLevel::Info, "platform started; showing the demo screens");

    // Every visitor gets a device identity and session before the first screen asks for anything.
    bool registered = false;
    NetRequest::requestUdidInfoCompletion([&registered](bool ok) {
        registered = true;
        base::log(ok ? base::LogLevel::Info : base::LogLevel::Warning,
            ok ? "device registered" : "device registration failed");
    });

    // Until the client's screens are registered, the window shows the demo screens.
    DesktopWindow::Options window;
    ui::Screen::main().setSize(window.size);
    ui::Screen::main().setScale(window.scale);
    auto keyWindow = DemoScreens::install();
    DesktopWindow::Renderer renderer
        = [](gfx::Painter& painter, gfx::Size size) { ui::Application::shared().render(painter, size); };

    if (options.headless || !DesktopWindow::hasDisplay()) {
        // Let the start-up requests finish before the frame is taken.
        base::RunLoop::main().runUntil([&registered] { return registered; }, NetRequest::kTimeout);
        std::string folder = options.screenshots.empty() ? std::string("screenshots") : options.screenshots;
        std::string path
            = DesktopWindow::saveScreenshot(renderer, window.size, window.scale, folder, "startup");
        if (path.empty()) {
            std::cerr << "velmora: cannot write a screenshot to " << folder << "\n";
            return 1;
        }
        std::cout << "velmora: screenshot written to " << path << "\n";
        return 0;
    }
    DesktopWindow desktop(renderer, window);
    auto input = std::make_shared<UiInputSink>();
    desktop.setInputSink(input);
    ui::Screen::setDisplayHook([&desktop] { desktop.setNeedsDisplay(); });
    int status = desktop.run();
    ui::Screen::setDisplayHook(nullptr);
    return status;
}
