/*
 * Checks that what one test body changes in the process-wide instances is gone once the fixture
 * has ended and started again. A table pairs, for each instance, a function that changes it with
 * one that tells whether it looks new; the test runs the changes, sees each one show, calls
 * TearDown() and SetUp() by hand, then runs the checks a second time. One Leftovers object spans
 * both halves, so tokens, handles and views from the first are still held while the second is
 * judged. The order of the table matters, because some entries use objects that earlier ones made.
 */
#include "uikit/screens/HNPTopWindowViewController.h"

#include "audio/public/EWAudioStreamer.h"
#include "core/app/KRAPPObject.h"
#include "core/app/KRAppSetting.h"
#include "core/stats/VLCollocInfoTool.h"
#include "core/stats/getDeviceInfo.h"
#include "core/store/SQLDataBase.h"
#include "core/util/HudUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/feedback/KRVProgressHUD.h"

#include "base/BackgroundQueue.h"
#include "base/Bundle.h"
#include "base/Dates.h"
#include "base/Files.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Singleton.h"
#include "base/UserDefaults.h"
#include "kits/Analytics.h"
#include "kits/CrashReporter.h"
#include "kits/ImageCache.h"
#include "kits/KitCalls.h"
#include "kits/LocalNotifications.h"
#include "kits/Location.h"
#include "kits/ProgressHUD.h"
#include "kits/PushClient.h"
#include "kits/Sharing.h"
#include "media/AudioSession.h"
#include "net/HttpClient.h"
#include "net/Reachability.h"
#include "support/ServiceTest.h"
#include "ui/Application.h"
#include "ui/Factories.h"
#include "ui/Keyboard.h"
#include "ui/NavigationBar.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TabBarItem.h"
#include "ui/TextField.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

// What the first test body keeps after it ends, the way a test's own objects can outlive its
// fixture: tokens, views and handles that still point at the instances it used.
struct Leftovers {
    // Read when the object is made, before an entry changes the level, so the log level check
    // compares with the level the process really started at and not with a fixed one.
    base::LogLevel initialLogLevel = base::minimumLogLevel();
    // Held past the reset, so a silent notification centre in the second half cannot be put down
    // to this token having been dropped.
    base::ObserverToken observer;
    // Never set back to zero: the check compares the count before and after its own post.
    int notices = 0;
    base::Timer timer;
    base::BackgroundTask work;
    net::HttpTask request;
    // The fixture's end still delivers what is due; nothing of the first body may arrive in the second.
    bool inSecondBody = false;
    // Shared by the background queue and the HTTP client, so a late callback from one can fail the
    // checks of both.
    int lateDeliveries = 0;
    void delivered()
    {
        if (inSecondBody)
            ++lateDeliveries;
    }
    // These pointers own their views. The views therefore live through the reset, and a check on
    // the keyboard, the windows or the HUD cannot pass merely because the view was destroyed.
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TextField> field;
    std::shared_ptr<ui::Window> hudWindow;
    std::shared_ptr<ui::View> host;
    std::shared_ptr<KRVProgressHUD> loadingHud;
    std::shared_ptr<ui::Window> topWindow;
};

// One shared instance: how a test changes it, and whether it is as a new process has it.
struct SharedState {
    // Used as the trace text, so a failure in either loop says which instance it concerns.
    const char* name;
    // Has to make a difference that the matching check can see at once; the test asserts this
    // before it resets anything.
    std::function<void(Leftovers&)> touch;
    // Called once in each half, on two separately built tables, so whatever it needs from the
    // change must be kept in Leftovers and not in the lambda.
    std::function<bool(Leftovers&)> fresh;
};

// The instances with state a test can see. The rest (the stores' connection cache, the statistics
// uploads in flight, the swipe cell that is open, …) are covered by the registry being empty.
std::vector<SharedState> sharedStates(const std::string& serviceUrl)
{
    using Status = net::Reachability::Status;
    // Picks a status that differs from the machine's real one: NotReachable gives
    // ReachableViaWWAN, and anything else gives NotReachable. Forcing the status already in effect
    // would leave nothing for the check to see.
    const auto otherStatus = [] {
        return net::Reachability::interfaceStatus() == Status::NotReachable ? Status::ReachableViaWWAN
                                                                            : Status::NotReachable;
    };
    return {
        // First: the others' checks may queue work on the loop.
        {"main loop",
            [](Leftovers& left) {
                // A posted job and a timer are both left waiting. The check wants a negative
                // nextDueIn(), so a surviving timer fails it even when it is far from due.
                base::post([] {});
                left.timer = base::RunLoop::main().schedule(60, true, [] {});
            },
            [](Leftovers&) { return base::RunLoop::main().nextDueIn() < 0; }},
        {"notification centre",
            [](Leftovers& left) {
                // The observer writes through a reference to the caller's Leftovers, which must
                // therefore outlive it.
                left.observer = base::NotificationCenter::defaultCenter().addObserver(
                    "leak", [&left](const base::Notification&) { ++left.notices; });
            },
            [](Leftovers& left) {
                // The check posts the notification itself. Before the reset the count goes from 0
                // to 1 and the state is not fresh; afterwards it must stay at 1. This needs the
                // observer to be called inside post().
                int before = left.notices;
                base::NotificationCenter::defaultCenter().post("leak");
                return left.notices == before;
            }},
        {"user defaults", [](Leftovers&) { base::UserDefaults::standard().setString("leak", "x"); },
            [](Leftovers&) { return !base::UserDefaults::standard().stringForKey("leak"); }},
        {"bundle", [](Leftovers&) { base::Bundle::main().setInfoValue("leak", 1); },
            [](Leftovers&) { return base::Bundle::main().infoValue("leak").is_null(); }},
        {"time zone", [](Leftovers&) { base::setDefaultTimeZone("America/New_York"); },
            [](Leftovers&) { return base::defaultTimeZone() == "Asia/Shanghai"; }},
        {"atomic write hook",
            [](Leftovers&) { base::setAtomicWriteHookForTesting([](const std::string&) { return false; }); },
            [](Leftovers&) { return base::writeFileAtomically(base::documentsFolder() + "/probe", "x"); }},
        {"log level",
            [](Leftovers& left) {
                // Chooses a level sure to differ from the initial one: Error becomes Debug, and
                // any other level becomes Error.
                base::setMinimumLogLevel(left.initialLogLevel == base::LogLevel::Error
                        ? base::LogLevel::Debug
                        : base::LogLevel::Error);
            },
            [](Leftovers& left) { return base::minimumLogLevel() == left.initialLogLevel; }},
        {"background queue",
            [](Leftovers& left) {
                // The wait lets the work finish, but its completion must still be outstanding: the
                // check before the reset sees a change only because the handle is still active.
                left.work = base::BackgroundQueue::shared().run([] {}, [&left] { left.delivered(); });
                base::BackgroundQueue::shared().waitUntilIdle();
            },
            [](Leftovers& left) {
                // Waiting first keeps the answer from depending on how far a worker thread has
                // got.
                base::BackgroundQueue::shared().waitUntilIdle();
                return !left.work.isActive() && left.lateDeliveries == 0;
            }},
        {"HTTP client",
            [serviceUrl](Leftovers& left) {
                // The server holds back its reply to this path, so the request is still in flight
                // when the fixture ends. An answered one could bring activeCount() to 0 before the
                // reset.
                left.request = net::HttpClient::shared().send(net::HttpRequest::get(serviceUrl + "/slow"),
                    [&left](const net::HttpResponse&) { left.delivered(); });
            },
            [](Leftovers& left) {
                // Looks from three sides: the client has no request left, the old handle is dead,
                // and the old callback has not run in the second half.
                return net::HttpClient::shared().activeCount() == 0 && !left.request.isActive()
                    && left.lateDeliveries == 0;
            }},
        {"reachability",
            [otherStatus](Leftovers&) { net::Reachability::shared().setForcedStatus(otherStatus()); },
            [](Leftovers&) {
                return net::Reachability::shared().currentStatus() == net::Reachability::interfaceStatus();
            }},
        {"application",
            [](Leftovers&) {
                // The result of beginBackgroundTask() is dropped, so nothing in the test ends that
                // task and only the reset can empty the list.
                ui::Application::shared().applicationIconBadgeNumber = 3;
                (void)ui::Application::shared().beginBackgroundTask();
            },
            [](Leftovers&) {
                auto& app = ui::Application::shared();
                // Windows made by later entries are still owned by Leftovers in the second half,
                // so an empty list means the application let go of them, not that they were
                // destroyed.
                return app.applicationIconBadgeNumber == 0 && app.backgroundTasks().empty()
                    && app.windows().empty();
            }},
        {"screen",
            [](Leftovers&) {
                ui::Screen::main().setSize({320, 480});
            },
            [](Leftovers&) {
                return ui::Screen::main().size() == gfx::Size{375, 667};
            }},
        {"first responder and keyboard",
            [](Leftovers& left) {
                // The loading HUD entry further down adds its view to this window, so this entry
                // has to come before it.
                left.window = std::make_shared<ui::Window>();
                left.field = std::make_shared<ui::TextField>(ui::Rect{10, 10, 200, 30});
                left.window->addSubview(left.field);
                left.window->makeKeyAndVisible();
                left.field->becomeFirstResponder();
            },
            [](Leftovers&) {
                return !ui::Responder::currentFirstResponder() && !ui::Keyboard::shared().isVisible();
            }},
        {"navigation bar look",
            [](Leftovers&) { ui::NavigationBar::appearance().titleColor = ui::Color::rgb(255, 0, 0); },
            [](Leftovers&) { return ui::NavigationBar::appearance().titleColor == ui::Color::black(); }},
        {"tab bar item look",
            [](Leftovers&) { ui::TabBarItem::appearance().setTitleTextAttributes({}, ui::StateSelected); },
            [](Leftovers&) { return ui::TabBarItem::appearance().titleTextAttributes.empty(); }},
        {"pasteboard", [](Leftovers&) { ui::Pasteboard::general().setString("leak"); },
            [](Leftovers&) { return ui::Pasteboard::general().string().empty(); }},
        {"factories",
            [](Leftovers&) {
                ui::Factories::shared().registerView("Leak", [] { return std::make_shared<ui::View>(); });
            },
            [](Leftovers&) { return !ui::Factories::shared().instantiateView("Leak"); }},
        {"scroll views' rule",
            [](Leftovers&) {
                // The rule refuses every view, while the check expects true for a plain view once
                // the rule is gone.
                ui::ScrollView::setTouchesShouldCancelRule([](const ui::View&) { return false; });
            },
            [](Leftovers&) { return ui::ScrollView::touchesShouldCancelInContentView(ui::View()); }},
        {"audio session", [](Leftovers&) { media::AudioSession::shared().setCategory("playback"); },
            [](Leftovers&) { return media::AudioSession::shared().category() == "ambient"; }},
        {"push client", [](Leftovers&) { kits::PushClient::shared().setBadge(5); },
            [](Leftovers&) { return kits::PushClient::shared().badge() == 0; }},
        {"sharing", [](Leftovers&) { kits::Sharing::shared().registerApp("leak"); },
            [](Leftovers&) { return !kits::Sharing::shared().isRegistered(); }},
        {"local notifications",
            [](Leftovers&) {
                ui::LocalNotification notice;
                notice.alertBody = "leak";
                // An hour ahead, so the notice is still waiting when the first check looks and
                // cannot have left the list by firing.
                notice.fireDate = base::secondsSince1970() + 3600;
                kits::LocalNotifications::shared().scheduleLocalNotification(notice);
            },
            [](Leftovers&) {
                return kits::LocalNotifications::shared().scheduledLocalNotifications().empty();
            }},
        {"analytics", [](Leftovers&) { kits::Analytics::shared().start("leak", "leak"); },
            [](Leftovers&) { return !kits::Analytics::shared().isStarted(); }},
        {"crash reporter", [](Leftovers&) { kits::CrashReporter::shared().start("leak"); },
            [](Leftovers&) { return !kits::CrashReporter::shared().isStarted(); }},
        // After the clients above, whose calls it records.
        {"outside clients' call log",
            [](Leftovers&) {
                // Recorded directly, so the log has an entry whatever the clients above wrote. In
                // the second half their checks run before this one, so they must not record calls
                // themselves.
                kits::CallLog::record({"Leak", "call"}, "call");
            },
            [](Leftovers&) { return kits::CallLog::all().empty(); }},
        {"location permission", [](Leftovers&) { kits::Location().requestWhenInUseAuthorization(); },
            [](Leftovers&) {
                return kits::Location::authorizationStatus()
                    == kits::Location::AuthorizationStatus::NotDetermined;
            }},
        {"image cache",
            [](Leftovers&) {
                kits::ImageCache::shared().store(
                    gfx::Image::solidColor(ui::Color::black(), {2, 2}), "http://x/leak", false);
            },
            [](Leftovers&) { return !kits::ImageCache::shared().imageFromMemory("http://x/leak"); }},
        {"progress HUD",
            [](Leftovers& left) {
                left.hudWindow = std::make_shared<ui::Window>();
                left.hudWindow->makeKeyAndVisible();
                kits::ProgressHUD::setDefaultStyle(kits::ProgressHUD::Style::Light);
                kits::ProgressHUD::show();
            },
            [](Leftovers&) { return !kits::ProgressHUD::sharedHUD(); }},
        {"app settings",
            [](Leftovers&) {
                // The check dereferences standardSetting(), so a setting has to exist after the
                // reset too; only its colour must be unset.
                KRAppSetting setting;
                setting.themeColor = ui::Color::rgb(1, 2, 3);
                KRAppSetting::setStandardSetting(std::move(setting));
            },
            [](Leftovers&) { return !KRAppSetting::standardSetting()->themeColor; }},
        {"device info",
            [](Leftovers&) {
                // The screen is made small before the model is read, so the model cannot report
                // 750*1334. That fresh value is twice each side of the 375 by 667 screen.
                ui::Screen::main().setSize({320, 480});
                getDeviceInfo::defaultManager().dataInfomodel();
            },
            [](Leftovers&) { return getDeviceInfo::defaultManager().dataInfomodel().pixes == "750*1334"; }},
        {"session store hook",
            [](Leftovers&) { SQLDataBase::setSaveHookForTesting([](std::size_t) { return false; }); },
            [](Leftovers&) {
                // Saving is the probe: it fails while the hook answers false and succeeds once the
                // hook is gone, which also means that a passing check leaves a session in the
                // store.
                return SQLDataBase().save({{"key", "value"}});
            }},
        {"usage collector", [](Leftovers&) { VLCollocInfoTool::defaultManager().startAppTime = 42; },
            [](Leftovers&) { return VLCollocInfoTool::defaultManager().startAppTime == 0; }},
        {"language", [](Leftovers&) { QLLocalizable::setUserlanguage("en"); },
            [](Leftovers&) { return !QLLocalizable::bundle(); }},
        {"tab bar button lookup",
            [](Leftovers&) {
                // This lookup returns a button for any name, so getFirstTabBarButton() finds one
                // until the lookup is removed.
                QuilTools::setTabBarButtonLookup([](const std::string&) { return ui::Button::make(); });
            },
            [](Leftovers&) { return !QuilTools::getFirstTabBarButton(); }},
        {"notice",
            [](Leftovers& left) {
                left.host = std::make_shared<ui::View>(ui::Rect{0, 0, 100, 100});
                HudUtil::showTextDialog("leak", left.host, 5);
            },
            [](Leftovers&) { return !HudUtil::currentNoticeForTesting(); }},
        {"file index",
            [](Leftovers&) {
                auto file = std::make_shared<localAttachment>();
                file->Name = "leak.pdf";
                KRAPPObject::shareObject().addFileModel(file);
            },
            [](Leftovers&) { return KRAPPObject::shareObject().fileModelArrM().empty(); }},
        {"loading HUD",
            [](Leftovers& left) {
                // Holding the old instance also means a new one cannot be given the same address,
                // which makes the pointer comparison in the check reliable.
                left.loadingHud = KRVProgressHUD::shareInstance();
                left.window->addSubview(left.loadingHud);
            },
            [](Leftovers& left) {
                // Two things are needed: a different shared instance, and the old HUD taken off
                // its window although both are still alive.
                return KRVProgressHUD::shareInstance() != left.loadingHud && !left.loadingHud->superview();
            }},
        {"status bar window",
            [](Leftovers& left) {
                HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(true);
                // The window is kept because the check after the reset asks about this old window,
                // while the controller it asks is whatever sharedInstance() returns then.
                left.topWindow = HNPTopWindowViewController::topWindow();
            },
            [](Leftovers& left) {
                return !HNPTopWindowViewController::sharedInstance()->statusBarHidden()
                    && !left.topWindow->isVisible();
            }},
        {"music streamer", [](Leftovers&) { EWAudioStreamer::shareManager().play(); },
            [](Leftovers&) { return !EWAudioStreamer::shareManager().isPlaying(); }},
    };
}

// Adds nothing to ServiceTest, whose own SetUp() and TearDown() are what is being tested.
class ProcessResetTest : public ServiceTest { };

// One test body after another in one process, with the fixture's end and start between them.
TEST_F(ProcessResetTest, NothingATestLeavesInASharedInstanceReachesTheNextTest)
{
    // Nothing here releases the hold, so a request for this path stays unanswered.
    server().on("/slow", [](const standin::Request&) {
        standin::Reply reply = standin::Reply::text("late", "text/plain");
        reply.hold = std::make_shared<standin::Hold>();
        return reply;
    });
    // Declared outside both loops because callbacks registered in the first half refer to it and
    // the second half's checks read it.
    Leftovers left;
    for (const SharedState& state : sharedStates(baseUrl())) {
        SCOPED_TRACE(state.name);
        state.touch(left);
        // A change that does not show here would make the later check pass without proving
        // anything, so the test stops.
        ASSERT_FALSE(state.fresh(left)) << "the change shows before the reset";
    }

    // GoogleTest runs SetUp() before and TearDown() after the body. This extra pair in the middle
    // keeps each start matched with one end.
    TearDown();
    // Has to be read between the two calls, since SetUp() may bring shared instances into being
    // again.
    EXPECT_EQ(base::pendingResetCount(), 0u) << "every shared instance and setting was reset";
    SetUp();
    // A fatal assertion inside SetUp() returns only from SetUp(), so the body has to ask whether
    // one failed.
    ASSERT_FALSE(HasFatalFailure());
    left.inSecondBody = true;
    // With the flag set, one pass of the loop gives a stray callback the chance to arrive and be
    // counted before the checks look.
    loop().runOnce(0);

    // The table is built anew with the address the restarted fixture gives. A failed check does
    // not stop the loop, so one run reports each instance that leaked.
    for (const SharedState& state : sharedStates(baseUrl())) {
        SCOPED_TRACE(state.name);
        EXPECT_TRUE(state.fresh(left));
    }
}

} // namespace
} // namespace velmora::test
