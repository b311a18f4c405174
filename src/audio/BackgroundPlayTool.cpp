#include "audio/BackgroundPlayTool.h"

#include "audio/public/EWAudioStreamer.h"

void BackgroundPlayTool::BackgroundPlayRemoteControlReceivedWithEvent(const ui::RemoteControlEvent& event)
{
    using Subtype = ui::RemoteControlEvent::Subtype;
    auto& streamer = EWAudioStreamer::shareManager();
    switch (event.subtype) {
    case Subtype::Play:
        streamer.play();
        break;
    case Subtype::Pause:
        streamer.pause();
        break;
    case Subtype::Stop:
        streamer.stop();
        break;
    case Subtype::TogglePlayPause:
        if (streamer.isPlaying())
            streamer.pause();
        else
            streamer.play();
        break;
    default:
        // Next, previous and seeking need the music list, which comes with the music screens.
        break;
    }
}

void BackgroundPlayTool::LockScreenAudioCover()
{
    // Nothing is playing from a list yet, so there is no entry to show.
}
