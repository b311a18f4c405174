/*
 * Remembers which audio id is playing. Starting an id while one is playing first announces the old
 * one as finished, the same id included; stopping posts nothing.
 */
#include "audio/public/KRAudioPlayerManger.h"

#include "base/NotificationCenter.h"
#include "base/Singleton.h"

KRAudioPlayerManger& KRAudioPlayerManger::sharedKRAudioPlayerManger()
{
    return base::Singleton<KRAudioPlayerManger>::instance();
}

void KRAudioPlayerManger::startPlayWithAudioID(int32_t audioID)
{
    if (playing_) {
        const int32_t replaced = *playing_;
        // Cleared before the post, so an observer called by it finds nothing playing.
        playing_.reset();
        base::NotificationCenter::defaultCenter().post(kPlayProcessNotification, {},
            base::Json::object(
                {{"audioID", replaced}, {"currentTime", 0}, {"duration", 0}, {"finished", true}}));
    }
    requests_.push_back(audioID);
    playing_ = audioID;
}

void KRAudioPlayerManger::stopPlay()
{
    playing_.reset();
}
