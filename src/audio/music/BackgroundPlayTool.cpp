/*
 * Turns remote control events into calls on the shared streamer and publishes what the lock screen
 * shows. The texts and the length come from the music list's current entry, the cover and the
 * elapsed time from the streamer. Handled events end in a refresh.
 */
#include "audio/music/BackgroundPlayTool.h"

#include "audio/public/EWAudioStreamer.h"
#include "audio/public/MusicManager.h"

#include "ui/NowPlayingInfoCenter.h"

void BackgroundPlayTool::BackgroundPlayRemoteControlReceivedWithEvent(const ui::RemoteControlEvent& event)
{
    using Subtype = ui::RemoteControlEvent::Subtype;
    auto& streamer = EWAudioStreamer::shareManager();
    switch (event.subtype) {
    case Subtype::Play:
    case Subtype::Pause:
    case Subtype::TogglePlayPause:
        // Every play and pause button toggles.
        if (streamer.isPlaying())
            streamer.pause();
        else
            streamer.play();
        break;
    case Subtype::NextTrack:
        streamer.NextHeadAudio();
        break;
    case Subtype::PreviousTrack:
        streamer.LastOneAudio();
        break;
    default:
        // Stop and seeking do nothing, and refresh nothing.
        return;
    }
    LockScreenAudioCover();
}

void BackgroundPlayTool::LockScreenAudioCover()
{
    ReloadData();
}

void BackgroundPlayTool::ReloadData()
{
    const MusicManager& list = MusicManager::shareManager();
    const auto entry = list.CorrespondingModelAtIndex(list.currentIndex);
    if (!entry)
        return;
    auto& streamer = EWAudioStreamer::shareManager();
    ui::NowPlayingInfo info;
    // An empty name or singer leaves its field unset instead of publishing an empty text.
    if (!entry->name.empty())
        info.title = entry->name;
    if (!entry->singer.empty())
        info.artist = entry->singer;
    const gfx::Image cover = streamer.AudioImage();
    if (!cover.isNull())
        info.artwork = cover;
    // Milliseconds to minutes to seconds: 180,000 / 60000 is 3, times 60 is 180.
    info.playbackDuration = static_cast<double>(entry->durationMilliseconds()) / 60000 * 60;
    // PlayProgress already holds whole seconds, and the factors cancel out: 90 becomes 90,000,
    // then 1.5, then 90 again.
    info.elapsedPlaybackTime
        = static_cast<double>(static_cast<float>(streamer.PlayProgress) * 1000 / 60000 * 60);
    ui::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(std::move(info));
}
