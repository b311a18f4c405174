#pragma once

#include "base/NotificationCenter.h"
#include "media/AudioSession.h"

#include <string>

// Puts the shared audio session in shape for recording or for playing: play-and-record while a
// microphone records, playback otherwise, through the loudspeaker unless a headset is plugged in.
// Its route-change listener (from initSession) lives as long as the helper.
class AudioHelper {
public:
    // Posted by the route-change listener; nothing in the client observes them.
    static constexpr const char* kLostMicroPhone = "lostMicroPhone";
    static constexpr const char* kPluggInMicrophone = "pluggInMicrophone";
    static constexpr const char* kUnpluggingHeadset = "ununpluggingHeadse";

    AudioHelper() = default;
    AudioHelper(const AudioHelper&) = delete;
    AudioHelper& operator=(const AudioHelper&) = delete;

    bool recording = false;

    bool hasMicphone() const;
    // Whether the current route's output is a headphone or headset.
    bool hasHeadset() const;
    // The loudspeaker when no headset is present, else no override.
    void resetOutputTarget();
    // Play-and-record when a microphone is available; whether one is.
    // kept-uncalled: the session helper's recording pair; the recorder sets up its own session
    bool checkAndPrepareCategoryForRecording();
    // Playback, unless recording.
    void resetCategory();
    void resetSettings();
    // kept-uncalled: the session helper's recording pair; the recorder sets up its own session
    void cleanUpForEndRecording();
    // The session's category (read only, as the original diagnostics did).
    std::string printCurrentCategory() const;
    // Settings as for playing, the route-change listener registered, the session active.
    void initSession();

    // What the listener does with a route change: a new helper re-applies the settings and posts the
    // notifications above.
    static void routeChanged(media::AudioSession::RouteChangeReason reason);

private:
    base::ObserverToken routeListener_;
};
