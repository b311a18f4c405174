/*
 * Stores the new value first, so an observer that reads nowPlayingInfo() during the call already
 * finds it.
 */
#include "ui/NowPlayingInfoCenter.h"

#include "base/Singleton.h"

namespace ui {

NowPlayingInfoCenter& NowPlayingInfoCenter::defaultCenter()
{
    return base::Singleton<NowPlayingInfoCenter>::instance();
}

void NowPlayingInfoCenter::setNowPlayingInfo(std::optional<NowPlayingInfo> info)
{
    info_ = std::move(info);
    if (observer_) {
        // The copy keeps the running callable alive if it replaces the observer.
        auto observer = observer_;
        observer(info_);
    }
}

} // namespace ui
