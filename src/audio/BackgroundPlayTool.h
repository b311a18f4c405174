#pragma once

#include "ui/Application.h"

// Lock-screen and headset remote control of the music streamer.
class BackgroundPlayTool {
public:
    static void BackgroundPlayRemoteControlReceivedWithEvent(const ui::RemoteControlEvent& event);
    // Refreshes the lock screen's now-playing information from the current music entry.
    static void LockScreenAudioCover();
};
