/*
 * Checks the shared audio session: its category and activation, the output route, and the speaker
 * override laid over that route. Changes to the route or the override show in the session at once,
 * while listeners hear the reason only on a later turn, so the tests call waitUntilIdle before
 * they look at what was heard. A listener stays registered as long as its token is held.
 */
#include "media/AudioSession.h"

#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using AudioSessionTest = velmora::test::VelmoraTest;

TEST_F(AudioSessionTest, ANewProcessStartsAmbientAndInactive)
{
    media::AudioSession::shared().setCategory("playback");
    media::AudioSession::shared().setActive(true);
    // The session was just moved away from its defaults, so the checks below show that a restart
    // brings them back.
    restartProcess();
    EXPECT_EQ(media::AudioSession::shared().category(), "ambient");
    EXPECT_FALSE(media::AudioSession::shared().isActive());
}

} // namespace

namespace {

using Reason = media::AudioSession::RouteChangeReason;

TEST_F(AudioSessionTest, KeepsTheCategoryAndActivationOptions)
{
    auto& session = media::AudioSession::shared();
    session.setCategory("playAndRecord", media::AudioSession::kCategoryOptionDefaultToSpeaker);
    EXPECT_EQ(session.category(), "playAndRecord");
    EXPECT_EQ(session.categoryOptions(), media::AudioSession::kCategoryOptionDefaultToSpeaker);
    // The option is passed on activation first, to show that it has no effect until the session is
    // deactivated with it.
    session.setActive(true, media::AudioSession::kActivationOptionNotifyOthersOnDeactivation);
    EXPECT_TRUE(session.isActive());
    EXPECT_FALSE(session.notifiedOthersOnDeactivation()) << "only a deactivation notifies";
    session.setActive(false, media::AudioSession::kActivationOptionNotifyOthersOnDeactivation);
    EXPECT_TRUE(session.notifiedOthersOnDeactivation());
    session.setCategory("playback");
    // Setting a category without options clears those of the category before.
    EXPECT_EQ(session.categoryOptions(), media::AudioSession::kCategoryOptionNone);
    EXPECT_TRUE(session.isInputAvailable());
}

TEST_F(AudioSessionTest, TellsListenersWhyTheRouteChangedOnTheNextTurn)
{
    auto& session = media::AudioSession::shared();
    EXPECT_EQ(session.currentRouteOutputName(), "Speaker");
    std::vector<std::pair<Reason, std::string>> heard;
    // The listener writes to heard by reference; the token is declared later and so is destroyed
    // first, before heard goes away.
    auto token = session.addRouteChangeListener([&](Reason reason) {
        heard.emplace_back(reason, media::AudioSession::shared().currentRouteOutputName());
    });

    session.setCurrentRoute("Headphone", Reason::NewDeviceAvailable);
    EXPECT_TRUE(heard.empty()) << "not inside the call";
    // The listener reads the route when it is told, not when the change was made. Without this
    // wait the first notice could already find the second route.
    waitUntilIdle();
    session.setCurrentRoute("Speaker", Reason::OldDeviceUnavailable);
    waitUntilIdle();
    // This only announces a reason; the route stays as it was, so Speaker is expected again.
    session.raiseRouteChange(Reason::NoSuitableRouteForCategory);
    waitUntilIdle();
    const std::vector<std::pair<Reason, std::string>> expected = {{Reason::NewDeviceAvailable, "Headphone"},
        {Reason::OldDeviceUnavailable, "Speaker"}, {Reason::NoSuitableRouteForCategory, "Speaker"}};
    EXPECT_EQ(heard, expected);
    // Pins the numeric values, so reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(Reason::NewDeviceAvailable), 1);
    EXPECT_EQ(static_cast<int>(Reason::OldDeviceUnavailable), 2);
    EXPECT_EQ(static_cast<int>(Reason::NoSuitableRouteForCategory), 7);

    token.reset();
    session.raiseRouteChange(Reason::NewDeviceAvailable);
    waitUntilIdle();
    EXPECT_EQ(heard.size(), 3u) << "a dropped token hears nothing";
}

TEST_F(AudioSessionTest, TheSpeakerOverrideWinsOverAHeadsetAndIsHeardOnce)
{
    auto& session = media::AudioSession::shared();
    session.setCurrentRoute("Headset", Reason::NewDeviceAvailable);
    // Lets the notice for the headset pass before the listener is added, so it cannot be counted
    // below.
    waitUntilIdle();
    std::vector<Reason> heard;
    // A listener that sets the override again, as a route-change handler does: no endless echo.
    auto token = session.addRouteChangeListener([&](Reason reason) {
        heard.push_back(reason);
        media::AudioSession::shared().overrideOutputAudioPort(media::AudioSession::PortOverride::Speaker);
    });
    session.overrideOutputAudioPort(media::AudioSession::PortOverride::Speaker);
    waitUntilIdle();
    EXPECT_EQ(session.currentRouteOutputName(), "Speaker");
    // The listener set Speaker while it was already set, which is no change and raises no further
    // notice.
    EXPECT_EQ(heard, std::vector<Reason>{Reason::Override});
    session.overrideOutputAudioPort(media::AudioSession::PortOverride::None);
    waitUntilIdle();
    EXPECT_EQ(session.currentRouteOutputName(), "Speaker") << "the listener put it back";
    // One notice from the first override, one for None, and one for the listener's return to
    // Speaker.
    EXPECT_EQ(heard.size(), 3u);
    token.reset();
    session.overrideOutputAudioPort(media::AudioSession::PortOverride::None);
    // With the listener gone nothing sets the override again, and the headset chosen at the start
    // shows through.
    EXPECT_EQ(session.currentRouteOutputName(), "Headset");
}

TEST_F(AudioSessionTest, ANewRouteEndsTheSpeakerOverride)
{
    auto& session = media::AudioSession::shared();
    session.overrideOutputAudioPort(media::AudioSession::PortOverride::Speaker);
    std::vector<std::pair<Reason, std::string>> heard;
    auto token = session.addRouteChangeListener([&](Reason reason) {
        heard.emplace_back(reason, media::AudioSession::shared().currentRouteOutputName());
    });
    session.setCurrentRoute("Headphone", Reason::NewDeviceAvailable);
    waitUntilIdle();
    // The new route clears the override without a separate Override notice, which is why a single
    // entry is expected below.
    EXPECT_EQ(session.outputPortOverride(), media::AudioSession::PortOverride::None);
    const std::vector<std::pair<Reason, std::string>> expected = {{Reason::NewDeviceAvailable, "Headphone"}};
    EXPECT_EQ(heard, expected) << "one change, heard with the new route";
}

} // namespace
