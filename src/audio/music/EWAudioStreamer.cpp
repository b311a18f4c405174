/*
 * Plays tracks of the music list through one stream player. Choosing a track finds its URL and
 * hands the player a new item; playback starts only when that item reports that it is ready, and
 * the cover, the lock screen and the delegate are updated then. While playing, a repeating timer
 * reports the progress. The end of an item goes to the delegate and then to the finish block. Next
 * and previous pick an index and take the same path as a chosen track.
 */
#include "audio/public/EWAudioStreamer.h"

#include "audio/music/BackgroundPlayTool.h"
#include "audio/public/MusicManager.h"
#include "core/app/AttachmentType.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/controls/Praise.h"

#include "base/Files.h"
#include "base/Singleton.h"
#include "kits/ImageCache.h"
#include "ui/Application.h"
#include "ui/Window.h"

#include <cstdlib>

namespace {

// Seconds between two progress reports.
constexpr double kStreamerTick = 0.1;
constexpr const char* kStreamerCover = "default_bg_open.png";

} // namespace

EWAudioStreamer& EWAudioStreamer::shareManager()
{
    return base::Singleton<EWAudioStreamer>::instance();
}

EWAudioStreamer::EWAudioStreamer() = default;
EWAudioStreamer::~EWAudioStreamer() = default;

// Makes the player at first use. Its end handler may hold a bare this, since the streamer owns the
// player.
media::StreamPlayer& EWAudioStreamer::audioPayer()
{
    if (!player_) {
        player_ = std::make_unique<media::StreamPlayer>();
        // The end of any item the player plays.
        player_->setEndHandler(
            [this](const std::shared_ptr<media::StreamItem>&) { handleEndTimeNotification(); });
    }
    return *player_;
}

void EWAudioStreamer::play()
{
    audioPayer().play();
    if (auto button = pauseOrPlayBt_.lock())
        button->setSelected(true);
    playing_ = true;
    paused_ = false;
    // play() can run again while already playing, for instance when a new item gets ready; the
    // test keeps a second timer from starting beside the first.
    if (!timer_.isValid())
        timer_ = base::RunLoop::main().schedule(kStreamerTick, true, [this] { handleTimerAction(); });
}

void EWAudioStreamer::pause()
{
    audioPayer().pause();
    if (auto button = pauseOrPlayBt_.lock())
        button->setSelected(false);
    playing_ = false;
    paused_ = true;
    // Ends the progress reports, and lets the next play() schedule a new timer.
    timer_.invalidate();
}

void EWAudioStreamer::seekToTime(float seconds)
{
    audioPayer().seekToTime(seconds);
}

void EWAudioStreamer::setAudioMuiscWithAudioInfo(const std::shared_ptr<MusicInfo>& info)
{
    if (!info)
        return;
    // A copy in the download folder, else one in the music cache, else the stream.
    std::string url;
    const std::string fileName = info->name + ".mp3";
    // Without a name the search would look for a file called just ".mp3".
    if (!info->name.empty()) {
        for (const std::string& path :
            {AttachmentType::downloadPathForName(fileName), AttachmentType::musicCachePathForName(fileName)})
            if (base::fileExists(path)) {
                url = "file://" + path;
                break;
            }
    }
    if (url.empty())
        url = info->mp3Url;
    if (url.empty())
        return;
    // Shown once per streamer, and only as a notice: loading goes on below without waiting for an
    // answer.
    if (!warnedWithoutWifi_ && QuilTools::getNetWorkStates() != "WIFI") {
        warnedWithoutWifi_ = true;
        BrintUtil::showMsg(localized("当前处于非wifi状态下，将会消耗流量播放"), localized("提示"));
    }
    auto item = media::StreamItem::make(
        url, AttachmentType::musicCachePathForName(info->name.empty() ? "track.mp3" : fileName));
    // A strong pointer inside the item's own observer would make the item keep itself alive.
    std::weak_ptr<media::StreamItem> weak = item;
    item->setStatusObserver([this, weak](media::StreamItem::Status status) {
        if (auto loaded = weak.lock())
            statusChanged(loaded, status);
    });
    audioPayer().replaceCurrentItem(std::move(item));
}

void EWAudioStreamer::statusChanged(
    const std::shared_ptr<media::StreamItem>& item, media::StreamItem::Status status)
{
    // An item may report after another has replaced it. Such late news is dropped, so an old track
    // cannot start playback or change the cover.
    if (!player_ || player_->currentItem() != item)
        return;
    if (status == media::StreamItem::Status::Failed) {
        auto window = ui::Application::shared().keyWindow();
        Praise::hudShowTextOnly(localized("播放出错"), std::static_pointer_cast<ui::View>(window));
        return;
    }
    if (status != media::StreamItem::Status::ReadyToPlay)
        return;
    MusicManager& list = MusicManager::shareManager();
    // The entry may be null; playback still starts, only the cover and the URL update are left
    // out.
    auto entry = list.modelAtModel(list.currentIndex);
    if (entry)
        kits::setImage(
            *AudioImageVc(), entry->picUrl, gfx::Image::named(kStreamerCover).value_or(gfx::Image()));
    play();
    // Comes after the cover is requested, because the lock screen takes its image from that view.
    BackgroundPlayTool::LockScreenAudioCover();
    currentIndex = list.currentIndex;
    if (auto delegate = delegate_.lock())
        delegate->audioPlayingSuccess();
    // The entry takes the URL really loaded, which may be a local file, so
    // isPlayingCurrentAudioWithUrl recognises the entry by its mp3Url.
    if (entry)
        entry->mp3Url = item->url();
}

// Asks which item is loaded, not whether it sounds: a paused track matches too.
bool EWAudioStreamer::isPlayingCurrentAudioWithUrl(const std::string& url) const
{
    return player_ && player_->currentItem() && player_->currentItem()->url() == url;
}

void EWAudioStreamer::handleTimerAction()
{
    auto delegate = delegate_.lock();
    // Without a delegate the tick ends here and PlayProgress keeps its last value.
    if (!delegate)
        return;
    const media::MediaTime time = player_ ? player_->currentTime() : media::MediaTime{};
    // Whole seconds, cut and not rounded: a value of 5,900 at timescale 1,000 gives 5. The
    // timescale test prevents a division by zero.
    PlayProgress
        = time.value == 0 || time.timescale <= 0 ? 0 : static_cast<int32_t>(time.value / time.timescale);
    delegate->audioStreamerPlayingWithProgress(static_cast<float>(PlayProgress));
}

void EWAudioStreamer::handleEndTimeNotification()
{
    if (auto delegate = delegate_.lock())
        delegate->audioStreamerdidFinishPlaying();
    if (FinishPlayingBlock) {
        // The block may replace itself (a new mini player); run a copy.
        auto block = FinishPlayingBlock;
        block();
    }
}

void EWAudioStreamer::NextHeadAudio()
{
    MusicManager& list = MusicManager::shareManager();
    const long count = list.countOfModels();
    // An empty list has nothing to step to, and the remainder below would divide by zero.
    if (count == 0)
        return;
    // In list order the end wraps to the start: of 3 tracks, index 2 leads to 3 and so to 0. With
    // playingStatus 1 the index is drawn at random and may be the current one again.
    long index = currentIndex + 1;
    if (list.playingStatus == 1)
        index = std::rand() % count;
    else if (index >= count)
        index = 0;
    step(index);
}

void EWAudioStreamer::LastOneAudio()
{
    MusicManager& list = MusicManager::shareManager();
    const long count = list.countOfModels();
    if (count == 0)
        return;
    long index = currentIndex - 1;
    // Wraps the other way: from 0 of 3 tracks, -1 becomes 2. The random mode plays no part here.
    if (index < 0)
        index = count - 1;
    step(index);
}

// Sets the index at once, before the track has loaded. The reload block runs even when the entry
// has no URL and nothing new is loaded.
void EWAudioStreamer::step(long index)
{
    currentIndex = static_cast<int32_t>(index);
    setAudioMuiscWithAudioInfo(MusicManager::shareManager().modelAtModel(index));
    if (ReloadDataBlock) {
        // A copy, so the block may replace itself while it runs.
        auto block = ReloadDataBlock;
        block();
    }
}

const std::shared_ptr<ui::ImageView>& EWAudioStreamer::AudioImageVc()
{
    if (!audioImageVc_)
        audioImageVc_ = std::make_shared<ui::ImageView>();
    return audioImageVc_;
}

// Creates the cover view if there is none yet, so the lock screen can ask before any track has
// loaded.
gfx::Image EWAudioStreamer::AudioImage()
{
    return AudioImageVc()->image();
}
