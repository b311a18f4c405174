#pragma once

#include "ui/Application.h"

// The lock screen of the music streamer: its now-playing information and its remote controls (the
// desktop window's media keys).
class BackgroundPlayTool {
public:
    // Play, pause and toggle all toggle; next and previous step the music list; anything else does
    // nothing. A handled event refreshes the information.
    static void BackgroundPlayRemoteControlReceivedWithEvent(const ui::RemoteControlEvent& event);
    // Refreshes the now-playing information.
    static void LockScreenAudioCover();
    // Publishes the title, author, cover, length and elapsed time of the music list's current entry;
    // without one the previous information stays.
    static void ReloadData();
};
