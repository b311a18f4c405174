// The Velmora client: starts the platform and runs the client's main loop, in a window or headless,
// playing a tour when asked.

#include "ClientStart.h"
#include "DesktopWindow.h"
#include "OptionsHelp.h"
#include "UiInputSink.h"
#include "base/Bundle.h"
#include "base/Files.h"
#include "base/Json.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "kits/AddressBook.h"
#include "kits/Camera.h"
#include "kits/PhotoAlbum.h"
#include "media/AudioOutput.h"
#include "media/AudioRecorder.h"
#include "shell/AppDelegate.h"
#include "shell/HNPTabBarController.h"
#include "shell/RootViewController.h"
#include "ui/Application.h"
#include "ui/GtkWebEngine.h"
#include "ui/NowPlayingInfoCenter.h"
#include "ui/Screen.h"
#include "ui/Tour.h"
#include "ui/UIDriver.h"
#include "ui/Window.h"
#include "uikit/screens/ScreenRouter.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Between the steps of a tour in the window, so that one can follow it (--step-delay changes it).
constexpr double kWindowStepDelay = 0.7;
// A headless tour that runs longer than this has hung.
constexpr double kHeadlessTourLimit = 600;

struct Options {
    std::string service;
    // The chat server's port in place of the bundle's.
    int chatPort = 0;
    std::string screenshots = "screenshots";
    std::string push;
    std::string tour;
    double stepDelay = kWindowStepDelay;
    // How many times its own time-out each wait of a tour lasts.
    double waitScale = 1;
    bool headless = false;
    bool demo = false;
    // Headless: stop at the first frame of the tab bar (the launch benchmark).
    bool firstFrame = false;
    // The older tab bar as the window's root once the client has installed its own.
    bool olderTabs = false;
    // Opens the chat socket once the client has started.
    bool chat = false;
    // Checks the layout of every screen a tour pictures.
    bool checkLayout = false;
    // Pieces of the code's own texts a screen must not show (the layout check's untranslated rule).
    std::vector<std::string> untranslated;
    std::optional<kits::Camera::AuthorizationStatus> camera;
    std::string cameraPhoto;
    std::string microphone;
    double toneFrequency = 0;
};

Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "velmora: " << arg << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--service")
            options.service = value();
        else if (arg == "--screenshots")
            options.screenshots = value();
        else if (arg == "--headless")
            options.headless = true;
        else if (arg == "--older-tabs")
            options.olderTabs = true;
        else if (arg == "--first-frame")
            options.firstFrame = options.headless = true;
        else if (arg == "--demo")
            options.demo = true;
        else if (arg == "--push")
            options.push = value();
        else if (arg == "--tour")
            options.tour = value();
        else if (arg == "--step-delay") {
            const std::string seconds = value();
            char* end = nullptr;
            options.stepDelay = std::strtod(seconds.c_str(), &end);
            if (seconds.empty() || *end || !(options.stepDelay >= 0 && options.stepDelay <= 60)) {
                std::cerr << "velmora: --step-delay takes seconds from 0 to 60, not " << seconds << "\n";
                std::exit(2);
            }
        } else if (arg == "--wait-scale") {
            const std::string times = value();
            char* end = nullptr;
            options.waitScale = std::strtod(times.c_str(), &end);
            if (times.empty() || *end || !(options.waitScale >= 1 && options.waitScale <= 100)) {
                std::cerr << "velmora: --wait-scale takes a factor from 1 to 100, not " << times << "\n";
                std::exit(2);
            }
        } else if (arg == "--camera") {
            // A permission answer by name, or the picture file the camera takes (which answers yes).
            const std::string name = value();
            if (auto status = kits::Camera::statusNamed(name)) {
                options.camera = *status;
            } else if (base::fileExists(name) && !base::isFolder(name)) {
                options.cameraPhoto = name;
                options.camera = kits::Camera::AuthorizationStatus::Authorized;
            } else {
                std::cerr << "velmora: --camera takes not-asked, restricted, denied, authorised or a picture"
                             " file, not "
                          << name << "\n";
                std::exit(2);
            }
        } else if (arg == "--microphone") {
            options.microphone = value();
            const bool tone = options.microphone.rfind("tone:", 0) == 0;
            if (tone) {
                const std::string hertz = options.microphone.substr(5);
                char* end = nullptr;
                options.toneFrequency = std::strtod(hertz.c_str(), &end);
                if (hertz.empty() || *end
                    || !(options.toneFrequency >= 1 && options.toneFrequency <= 20000)) {
                    std::cerr << "velmora: --microphone tone:HZ takes 1 to 20000 Hz, not " << hertz << "\n";
                    std::exit(2);
                }
            } else if (options.microphone != "silence"
                && (!base::fileExists(options.microphone) || base::isFolder(options.microphone))) {
                std::cerr << "velmora: --microphone takes a WAV file, tone:HZ or silence, not "
                          << options.microphone << "\n";
                std::exit(2);
            }
        } else if (arg == "--chat") {
            options.chat = true;
        } else if (arg == "--check-layout") {
            options.checkLayout = true;
        } else if (arg == "--untranslated") {
            // A JSON list of texts, as scripts/check-texts --shown writes it.
            const std::string path = value();
            const auto text = base::readFile(path);
            const auto list = text ? base::parseJson(*text) : std::nullopt;
            const bool texts = list && list->is_array()
                && std::all_of(
                    list->begin(), list->end(), [](const base::Json& item) { return item.is_string(); });
            if (!texts) {
                std::cerr << "velmora: --untranslated takes a file with a JSON list of texts, not " << path
                          << "\n";
                std::exit(2);
            }
            for (const auto& item : *list)
                options.untranslated.push_back(item.get<std::string>());
            options.checkLayout = true;
        } else if (arg == "--chat-port") {
            const std::string port = value();
            char* end = nullptr;
            const long parsed = std::strtol(port.c_str(), &end, 10);
            if (port.empty() || *end || parsed < 1 || parsed > 65535) {
                std::cerr << "velmora: --chat-port takes a port from 1 to 65535, not " << port << "\n";
                std::exit(2);
            }
            options.chatPort = static_cast<int>(parsed);
        } else if (arg == "--help" || arg == "-h") {
            std::cout << "usage: velmora [OPTION...]\n\n" << kOptionsHelp;
            std::exit(0);
        } else {
            std::cerr << "velmora: unknown option " << arg << "\n";
            std::exit(2);
        }
    }
    return options;
}

bool tabBarShown()
{
    auto delegate = AppDelegate::shared();
    auto window = delegate ? delegate->window() : nullptr;
    return window && delegate->rootViewController()
        && window->rootViewController()
        == std::static_pointer_cast<ui::ViewController>(delegate->rootViewController());
}

// The launch benchmark's end: the first frame of the tab bar, written as tabs.png.
int firstFrame(const std::string& folder)
{
    base::RunLoop::main().runUntil([] { return tabBarShown(); }, NetRequest::kTimeout);
    std::string path = folder + "/tabs.png";
    return tabBarShown() && base::createFolder(folder) && ui::UIDriver().snapshot(path) ? 0 : 1;
}

// What --check-layout found.
size_t layoutFindings = 0;

std::shared_ptr<ui::TourPlayer> makePlayer(
    ui::Tour tour, const Options& options, double stepDelay, std::function<void()> finished = {})
{
    ui::TourPlayer::Options play;
    play.folder = options.screenshots;
    play.stepDelay = stepDelay;
    play.waitScale = options.waitScale;
    play.finished = std::move(finished);
    play.hooks = ClientStart::tourHooks();
    // What showed when a step failed, beside its picture.
    play.report = [](const std::string& line) {
        std::cerr << "velmora: tour " << line << "\nvelmora: on screen then:\n" << ui::UIDriver().describeScreen()
                  << "\n";
    };
    if (options.checkLayout) {
        auto rules = std::make_shared<ui::LayoutRules>(ClientStart::layoutRules());
        rules->untranslated = options.untranslated;
        play.pictured = [rules](const std::string& picture) {
            for (const auto& finding : ui::UIDriver().checkLayout(*rules)) {
                std::cout << "velmora: layout: " << std::filesystem::path(picture).stem().string() << ": "
                          << finding.describe() << std::endl;
                ++layoutFindings;
            }
        };
    }
    return ui::TourPlayer::make(std::move(tour), std::move(play));
}

void reportPictures(const ui::TourPlayer& player, const std::string& folder)
{
    std::error_code ignored;
    std::cout << "velmora: " << player.written().size() << " screenshots in "
              << std::filesystem::absolute(folder, ignored).string() << std::endl;
}

} // namespace

int main(int argc, char** argv)
{
    Options options = parseOptions(argc, argv);
    auto& bundle = base::Bundle::main();
    if (!options.service.empty())
        ApiUrl::setServiceHost(options.service);
    if (options.chatPort > 0) {
        base::Json services = bundle.infoValue("VelmoraServices");
        services["chat_port"] = options.chatPort;
        bundle.setInfoValue("VelmoraServices", std::move(services));
    }
    const bool headless = options.headless || !DesktopWindow::hasDisplay();
    // Nobody watches a headless run: a held finger or a swipe has its seconds on the loop's clock at
    // once, and a tour's wait that only a timer can end moves the clock on to it.
    if (headless)
        base::RunLoop::resetMain(std::make_shared<base::LeapingClock>());

    // The tour is checked whole before anything starts: a bad file changes nothing.
    std::optional<ui::Tour> tour;
    if (headless && !options.firstFrame && options.tour.empty())
        options.tour = bundle.folder() + "/tour/default.json";
    if (!options.tour.empty()) {
        std::string error;
        tour = ui::Tour::read(options.tour, error);
        if (!tour) {
            std::cerr << "velmora: tour " << options.tour << ": " << error << "\n";
            return 2;
        }
    }

    base::log(base::LogLevel::Info, "Velmora ", bundle.infoString("CFBundleShortVersionString"), " for ",
        bundle.infoString("app_kind"), ", resources in ", bundle.folder());

    DesktopWindow::Options window;
    ui::Screen::main().setSize(window.size);
    ui::Screen::main().setScale(window.scale);
    // Pages run in the real engine, started by the first web view; its data stays in our home.
    ui::setWebEngineFactory(
        ui::gtkWebEngineFactory({base::homeFolder() + "/Library/WebKit", base::cachesFolder() + "/WebKit"}));

    ClientStart::prepare();
    if (options.camera)
        kits::Camera::shared().setAuthorizationStatus(*options.camera);
    // A tour has no one to hold a camera: headless, it takes the sample's camera photo (else the first
    // sample photo) unless told.
    std::string cameraPhoto = options.cameraPhoto;
    if (cameraPhoto.empty() && headless && base::fileExists(bundle.folder() + "/sample/camera/camera.png"))
        cameraPhoto = bundle.folder() + "/sample/camera/camera.png";
    if (cameraPhoto.empty() && headless) {
        const std::string samples = bundle.folder() + "/sample/photos";
        for (const base::FileInfo& info : base::contentsOfFolder(samples)) {
            if (!info.isFolder && info.name.ends_with(".png")) {
                cameraPhoto = samples + "/" + info.name;
                break;
            }
        }
    }
    kits::Camera::shared().setPhotoPath(cameraPhoto);
    kits::Camera::shared().setReadDelay(tour ? kits::Camera::kTourReadDelay : kits::Camera::kReadDelay);
    // Only a window in front of someone opens the sound card; a file stands in when given.
    auto& microphone = media::AudioInput::shared();
    if (options.toneFrequency > 0)
        microphone.setTone(options.toneFrequency);
    else if (options.microphone != "silence")
        microphone.setInputFile(options.microphone);
    microphone.setCaptureDeviceAllowed(!headless && options.microphone.empty());
    // Nobody listens to a headless run: its players keep time on the loop's clock.
    media::AudioOutput::shared().setDeviceAllowed(!headless);
    kits::PhotoAlbum::shared().seedFromSamples();
    kits::AddressBook::shared().seedFromSamples();
    if (options.demo)
        ClientStart::startDemo();
    else
        ClientStart::startClient(options.push);
    if (options.chat && !options.demo)
        ClientStart::connectChat();

    if (options.olderTabs) {
        base::RunLoop::main().runUntil([] { return tabBarShown(); }, NetRequest::kTimeout);
        ScreenRouter::shared().open(
            RootViewController::kScene, base::Json::object(), nullptr, ScreenRouter::How::Root);
    }

    if (headless) {
        if (options.firstFrame)
            return firstFrame(options.screenshots);
        auto player = makePlayer(std::move(*tour), options, 0);
        player->start();
        if (!base::RunLoop::main().runUntil([&player] { return player->isFinished(); }, kHeadlessTourLimit)) {
            std::cerr << "velmora: the tour did not finish within " << kHeadlessTourLimit << " s\n";
            return 1;
        }
        reportPictures(*player, options.screenshots);
        return player->failures().empty() && layoutFindings == 0 ? 0 : 1;
    }

    // Once the first screen is drawn, the web engine's module loads beside the loop: the first page
    // then opens without the window freezing while hundreds of libraries load.
    bool enginePreloaded = false;
    DesktopWindow desktop(
        [&enginePreloaded](gfx::Painter& painter, gfx::Size size) {
            ui::Application::shared().render(painter, size);
            if (!enginePreloaded && tabBarShown()) {
                enginePreloaded = true;
                base::RunLoop::main().post([] { ui::preloadGtkWebEngine(); });
            }
        },
        window);
    auto input = std::make_shared<UiInputSink>();
    desktop.setInputSink(input);
    ui::Screen::setDisplayAreaHook([&desktop](const std::optional<gfx::Rect>& area) {
        if (area)
            desktop.setNeedsDisplay(*area);
        else
            desktop.setNeedsDisplay();
    });
    // The title says what plays, as a lock screen would.
    ui::NowPlayingInfoCenter::defaultCenter().setObserver(
        [&desktop, name = window.title](const std::optional<ui::NowPlayingInfo>& info) {
            std::string title = name;
            if (info && info->title)
                title += " — ♪ " + *info->title + (info->artist ? " · " + *info->artist : std::string());
            desktop.setTitle(title);
        });
    std::shared_ptr<ui::TourPlayer> player;
    if (tour) {
        // Once it is over the window stays open.
        player = makePlayer(std::move(*tour), options, options.stepDelay,
            [&player, &options] { reportPictures(*player, options.screenshots); });
        player->start();
    }
    int status = desktop.run();
    ui::NowPlayingInfoCenter::defaultCenter().setObserver(nullptr);
    ui::Screen::setDisplayHook(nullptr);
    if (status == 0 && player && !player->failures().empty())
        status = 1;
    return status;
}
