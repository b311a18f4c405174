/*
 * Keeps the current track as a URL and a list index, and passes the end of playback to a
 * replaceable block.
 */
#include "audio/public/EWAudioStreamer.h"

#include "audio/public/MusicManager.h"

#include "base/Singleton.h"

EWAudioStreamer& EWAudioStreamer::shareManager()
{
    return base::Singleton<EWAudioStreamer>::instance();
}

void EWAudioStreamer::setAudioMuiscWithAudioInfo(const std::shared_ptr<MusicInfo>& info)
{
    // Leaves before anything is touched, so the former URL, index and play state survive a missing
    // track.
    if (!info || info->mp3Url.empty())
        return;
    currentUrl_ = info->mp3Url;
    currentIndex = MusicManager::shareManager().currentIndex;
    play();
}

bool EWAudioStreamer::isPlayingCurrentAudioWithUrl(const std::string& url) const
{
    return !currentUrl_.empty() && currentUrl_ == url;
}

void EWAudioStreamer::handleEndTimeNotification()
{
    if (FinishPlayingBlock) {
        // The block may replace itself (a new mini player); run a copy.
        auto block = FinishPlayingBlock;
        block();
    }
}
