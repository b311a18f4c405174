/*
 * Puts the shared audio session into a given route, category and microphone state and checks how
 * the helper answers, by output override, category and notifications. The session is one object
 * for all cases, so each case sets what it depends on before it acts. Route changes are followed
 * by waitUntilIdle, so that their handlers have run before the results are read.
 */
#include "audio/recording/AudioHelper.h"

#include "support/VelmoraTest.h"

#include "base/NotificationCenter.h"
#include "media/AudioSession.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

using Reason = media::AudioSession::RouteChangeReason;
using Override = media::AudioSession::PortOverride;

class AudioHelperTest : public VelmoraTest {
protected:
    media::AudioSession& session() { return media::AudioSession::shared(); }
};

// Headphones count as a headset with or without a microphone, while a line output or an empty
// route does not and is overridden to the speaker.
TEST_F(AudioHelperTest, AHeadsetKeepsTheRouteAndAnythingElseGoesToTheLoudspeaker)
{
    struct Case {
        const char* route;
        bool headset;
    };
    const Case cases[] = {
        {"Speaker", false},
        {"Headphone", true},
        {"HeadsetInOut", true},
        {"HeadphonesAndMicrophone", true},
        {"LineOut", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        // The case before may have left the speaker override on, which would hide a helper that
        // does nothing.
        session().overrideOutputAudioPort(Override::None);
        session().setCurrentRoute(c.route, Reason::NewDeviceAvailable);
        AudioHelper helper;
        EXPECT_EQ(helper.hasHeadset(), c.headset);
        helper.resetOutputTarget();
        EXPECT_EQ(session().outputPortOverride(), c.headset ? Override::None : Override::Speaker);
        waitUntilIdle();
    }
}

// While a recording is under way resetSettings leaves the category alone, and
// cleanUpForEndRecording is what returns it to playback with the session still active.
TEST_F(AudioHelperTest, RecordingTakesPlayAndRecordUntilItEnds)
{
    AudioHelper helper;
    EXPECT_TRUE(helper.checkAndPrepareCategoryForRecording());
    EXPECT_EQ(session().category(), "playAndRecord");
    helper.resetSettings();
    EXPECT_EQ(session().category(), "playAndRecord") << "not while recording";
    helper.cleanUpForEndRecording();
    EXPECT_FALSE(helper.recording);
    EXPECT_EQ(session().category(), "playback");
    EXPECT_TRUE(session().isActive());

    // Without an input the preparation must fail before it touches the category, so playback from
    // the step above is still in place.
    session().setInputAvailable(false);
    EXPECT_FALSE(helper.checkAndPrepareCategoryForRecording());
    EXPECT_EQ(session().category(), "playback") << "no microphone, no recording category";
}

// In the table a headset that arrives while a microphone is available posts nothing. A new device
// that is no headset posts the unplugging notification and keeps play-and-record, and the speaker
// override appears in the one case that ends on the speaker.
TEST_F(AudioHelperTest, RouteChangesResetTheSessionAndSayWhatHappened)
{
    struct Case {
        const char* what;
        const char* before; // the route when the helper starts
        bool microphone;
        const char* after;
        Reason reason;
        std::set<std::string> posted;
        Override override;
        const char* category; // from play-and-record
    };
    const Case cases[] = {
        {"a headset came", "Speaker", true, "Headphone", Reason::NewDeviceAvailable, {}, Override::None,
            "playback"},
        {"headphones without a microphone came", "Speaker", false, "Headphone", Reason::NewDeviceAvailable,
            {AudioHelper::kPluggInMicrophone}, Override::None, "playback"},
        {"another device came", "Speaker", true, "LineOut", Reason::NewDeviceAvailable,
            {AudioHelper::kUnpluggingHeadset}, Override::None, "playAndRecord"},
        {"the headset went", "Headset", true, "Speaker", Reason::OldDeviceUnavailable,
            {AudioHelper::kUnpluggingHeadset}, Override::Speaker, "playback"},
        {"no route suits the category", "Headset", true, "Headset", Reason::NoSuitableRouteForCategory,
            {AudioHelper::kLostMicroPhone}, Override::None, "playback"},
    };
    // Declared ahead of the tokens because the observers hold a reference to it: locals are
    // destroyed in reverse order, so the set outlives them.
    std::set<std::string> posted;
    std::vector<base::ObserverToken> tokens;
    for (const char* name :
        {AudioHelper::kLostMicroPhone, AudioHelper::kPluggInMicrophone, AudioHelper::kUnpluggingHeadset})
        tokens.push_back(base::NotificationCenter::defaultCenter().addObserver(
            name, [&posted, name](const base::Notification&) { posted.insert(name); }));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        session().setInputAvailable(c.microphone);
        session().overrideOutputAudioPort(Override::None);
        // The starting route is set before the helper exists, since the route at that moment is
        // what it compares with later.
        session().setCurrentRoute(c.before, Reason::Unknown);
        session().setCategory("playAndRecord");
        // An optional lets the helper be destroyed in the middle of the case, while the session
        // and the observers live on.
        std::optional<AudioHelper> helper(std::in_place);
        helper->initSession();
        EXPECT_EQ(session().category(), "playback");
        EXPECT_TRUE(session().isActive());
        waitUntilIdle();
        // Forgets whatever the set-up posted, so that the set holds the answer to the route change
        // below and nothing older.
        posted.clear();
        // initSession has just chosen playback. Going back to play-and-record makes it visible
        // whether the route change resets the category.
        session().setCategory("playAndRecord");

        session().setCurrentRoute(c.after, c.reason);
        waitUntilIdle();
        EXPECT_EQ(posted, c.posted);
        EXPECT_EQ(session().outputPortOverride(), c.override);
        EXPECT_EQ(session().category(), c.category);

        // The listener goes with its helper.
        helper.reset();
        posted.clear();
        // Raises the same reason once more with the helper gone. A listener left behind would post
        // again or reach a destroyed object.
        session().raiseRouteChange(c.reason);
        waitUntilIdle();
        EXPECT_TRUE(posted.empty());
    }
}

} // namespace
