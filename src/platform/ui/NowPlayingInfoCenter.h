#pragma once

#include "gfx/Image.h"

#include <functional>
#include <optional>
#include <string>

namespace ui {

// What is playing, for the system's now-playing display (the desktop window's title): a key left out
// is not shown. Lengths are seconds.
struct NowPlayingInfo {
    std::optional<std::string> title;
    std::optional<std::string> artist;
    std::optional<gfx::Image> artwork;
    std::optional<double> playbackDuration;
    std::optional<double> elapsedPlaybackTime;
};

// The process's now-playing information: set by the music player, shown by the window. Main thread
// only.
class NowPlayingInfoCenter {
public:
    static NowPlayingInfoCenter& defaultCenter();

    const std::optional<NowPlayingInfo>& nowPlayingInfo() const { return info_; }
    // Replaces the information (nullopt: nothing plays) and tells the observer.
    void setNowPlayingInfo(std::optional<NowPlayingInfo> info);
    // The one display that shows it.
    void setObserver(std::function<void(const std::optional<NowPlayingInfo>&)> observer)
    {
        observer_ = std::move(observer);
    }

private:
    std::optional<NowPlayingInfo> info_;
    std::function<void(const std::optional<NowPlayingInfo>&)> observer_;
};

} // namespace ui
