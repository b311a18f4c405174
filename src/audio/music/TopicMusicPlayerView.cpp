/*
 * Shows one music entry with cover, step and play buttons, seek slider, times and a download
 * button, and turns taps into calls on the process-wide EWAudioStreamer. What is shown follows
 * currentIndex, an index into the shared MusicManager list: showPost and the steps set it, then
 * reloadMyView loads that entry and redraws. The streamer answers through the EWPlayDelegate
 * methods, which move the slider, correct the play button and advance at the end of a track.
 * awakeFromNib must have registered the bar before those answers can arrive, so showPost calls it
 * first. Slider values are seconds throughout, while entry lengths and timeWithInterval use
 * milliseconds.
 */
#include "audio/public/TopicMusicPlayerView.h"

#include "audio/public/MusicManager.h"
#include "core/app/AttachmentType.h"
#include "core/app/KRAPPObject.h"
#include "core/net/Transfer.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"
#include "uikit/support/Tint.h"
#include "uikit/text/LabelSize.h"
#include "uikit/text/LetterSize.h"

#include "base/Files.h"
#include "base/RunLoop.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/Application.h"
#include "ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Delay before a tapped step button takes touches again, so quick repeated taps don't load one
// track after another.
constexpr double kStepRest = 1.5;
// How far above or below the slider a tap still seeks.
constexpr double kSeekReach = 10;
constexpr const char* kBarPlaceholder = "default_bg_open.png";
constexpr double kTimeSize = 11;
constexpr double kDownloadSize = 13;
constexpr double kDownloadWidth = 62;

// A missing picture becomes an empty image before tinting, so the button is still built.
gfx::Image barThemed(const char* name)
{
    return Tint::imageWithDodurThemeColor(gfx::Image::named(name).value_or(gfx::Image()));
}

// Tries a failed download this many times in all.
constexpr int kDownloadAttempts = 2;

} // namespace

// Builds and wires the subviews without frames, which layoutSubviews sets. The streamer isn't told
// of the bar here: that needs self(), and shared_from_this() can't work until a shared_ptr owns
// the object.
TopicMusicPlayerView::TopicMusicPlayerView(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::white(1));
    cover_ = std::make_shared<ui::ImageView>();
    cover_->setContentMode(ui::ContentMode::ScaleAspectFill);
    cover_->setClipsToBounds(true);
    cover_->setCornerRadius(6);
    cover_->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    cover_->setImage(gfx::Image::named(kBarPlaceholder).value_or(gfx::Image()));
    buttonBack_ = std::make_shared<ui::View>();
    buttonBack_->setBorderColor(ui::Color::rgb(196, 196, 196));
    buttonBack_->setBorderWidth(0.5);
    buttonBack_->setCornerRadius(5);
    playBtn_ = ui::Button::make();
    playBtn_->setImage(barThemed("playButton.png"), ui::StateNormal);
    playBtn_->setImage(barThemed("puaseButton.png"), ui::StateSelected);
    lastBtn_ = ui::Button::make();
    nextBtn_ = ui::Button::make();
    // Shown as they stand: arrows, not words.
    lastBtn_->setTitle("◀◀");
    nextBtn_->setTitle("▶▶");
    for (const auto& button : {lastBtn_, nextBtn_}) {
        button->titleLabel()->setFont(gfx::Font::systemFont(16));
        button->setTitleColor(Tint::themeColorOrDefault());
    }
    slider_ = std::make_shared<ui::Slider>();
    slider_->minimumTrackTintColor = Tint::themeColorOrDefault();
    elapsed_ = std::make_shared<ui::Label>();
    total_ = std::make_shared<ui::Label>();
    for (const auto& label : {elapsed_, total_}) {
        label->setFont(gfx::Font::systemFont(kTimeSize));
        label->setTextColor(ui::Color::rgb(152, 153, 154));
        label->setText("0:00");
    }
    total_->setTextAlignment(gfx::TextAlignment::Right);
    downloadBtn_ = ui::Button::make();
    downloadBtn_->setTitle(localized("下载"));
    // Tibetan letters are much smaller at one size: the word's stand as tall as the bar's times, its
    // letters, not its deep line, in the middle of the frame.
    downloadBtn_->titleLabel()->setFont(gfx::Font::systemFont(LetterSize::tibetanMatching(
        localized("下载"), kDownloadSize, "0:00", kTimeSize, kDownloadSize * 1.5)));
    downloadBtn_->titleLabel()->centresLetters = true;
    downloadBtn_->setTitleColor(Tint::themeColorOrDefault());
    downloadBtn_->setBorderColor(Tint::themeColorOrDefault());
    downloadBtn_->setBorderWidth(0.5);
    downloadBtn_->setCornerRadius(15.5);
    // The element type is spelled out because the members are shared_ptrs to different view
    // classes, from which no common list type can be deduced. Each one converts to ui::View here.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             cover_, buttonBack_, lastBtn_, playBtn_, nextBtn_, elapsed_, slider_, total_, downloadBtn_})
        addSubview(view);

    // Binds a control event to a member function. The closure holds a bare `this`, since no weak
    // pointer can be had during construction, so the controls must not fire after the bar is gone.
    auto on = [this](const std::shared_ptr<ui::Control>& control, unsigned events,
                  void (TopicMusicPlayerView::*action)()) {
        control->addTarget(events, [this, action](ui::Control&) { (this->*action)(); });
    };
    on(playBtn_, ui::TouchUpInside, &TopicMusicPlayerView::PlayOrPause);
    on(lastBtn_, ui::TouchUpInside, &TopicMusicPlayerView::LastOneAudio);
    on(nextBtn_, ui::TouchUpInside, &TopicMusicPlayerView::NextHeadAudio);
    on(downloadBtn_, ui::TouchUpInside, &TopicMusicPlayerView::DownLoadAudio);
    on(slider_, ui::ValueChanged, &TopicMusicPlayerView::handleProgressChangeAction);
}

// Needs the bar to be owned by a shared_ptr already; on a stack object or inside the constructor
// shared_from_this() throws.
std::shared_ptr<TopicMusicPlayerView> TopicMusicPlayerView::self()
{
    return std::static_pointer_cast<TopicMusicPlayerView>(shared_from_this());
}

// Formats milliseconds as minutes and two-digit seconds, dropping the fraction: 83500 gives 1
// minute and 83 % 60 = 23, so "1:23". Minutes don't roll over into hours: 3600000 gives "60:00".
std::string TopicMusicPlayerView::timeWithInterval(float milliseconds)
{
    // A length from outside may be anything; beyond a few hundred thousand years it says nothing.
    const double ms = std::isfinite(milliseconds) ? std::clamp<double>(milliseconds, -1e16, 1e16) : 0;
    // Converting a double outside the range of long long is undefined, so the cast has to follow
    // the clamp; 1e16 fits easily.
    const auto whole = static_cast<long long>(ms);
    const auto minutes = static_cast<long long>(ms / 60000);
    char text[64];
    std::snprintf(text, sizeof text, "%lld:%02lld", minutes, (whole / 1000) % 60);
    return text;
}

// Takes over the shared streamer's play button and delegate and puts the list back in list order
// (status 0; 1 is random). setUp_ limits this to one run, so later showPost calls don't undo a
// random order chosen since.
void TopicMusicPlayerView::awakeFromNib()
{
    if (setUp_)
        return;
    setUp_ = true;
    EWAudioStreamer& streamer = EWAudioStreamer::shareManager();
    streamer.setPauseOrPlayBt(playBtn_);
    streamer.setDelegate(std::static_pointer_cast<EWPlayDelegate>(self()));
    MusicManager::shareManager().playingStatus = 0;
}

// An empty post id matches nothing, otherwise two posts without ids would count as the same track.
// No entry at the list's index also gives false.
bool TopicMusicPlayerView::isCurrentTrackOfList(const MusicInfo& post)
{
    const MusicManager& list = MusicManager::shareManager();
    const auto current = list.CorrespondingModelAtIndex(list.currentIndex);
    return current && !post.postId.empty() && current->postId == post.postId;
}

// Puts the bar in one of two modes. A post that is the list's current track keeps the whole list
// and shows the step buttons, with info_ null; another post replaces the list and hides them, with
// info_ set to it.
void TopicMusicPlayerView::showPost(const std::shared_ptr<MusicInfo>& post)
{
    if (!post)
        return;
    awakeFromNib();
    // The same post again (a reload) keeps what the bar shows and plays.
    if (info_ && info_->postId == post->postId)
        return;
    MusicManager& list = MusicManager::shareManager();
    if (isCurrentTrackOfList(*post)) {
        // With info_ null, the same-post check above no longer returns early, and DownLoadAudio
        // takes the name from the entry at currentIndex.
        info_ = nullptr;
        for (const auto& view :
            std::initializer_list<std::shared_ptr<ui::View>>{buttonBack_, nextBtn_, lastBtn_})
            view->setHidden(false);
        currentIndex = list.currentIndex;
        reloadMyView();
        // The streamer lives as long as the process, so a strong pointer in its block would keep
        // the bar alive too. The block copies the index after the streamer's own steps, which
        // bypass this bar.
        std::weak_ptr<TopicMusicPlayerView> weak = self();
        EWAudioStreamer::shareManager().ReloadDataBlock = [weak] {
            if (auto bar = weak.lock()) {
                bar->currentIndex = MusicManager::shareManager().currentIndex;
                bar->reloadMyView();
            }
        };
        return;
    }
    // Any other post is the list's only entry: nothing to step to.
    info_ = post;
    buttonBack_->setHidden(true);
    nextBtn_->setHidden(true);
    lastBtn_->setHidden(true);
    // Emptying the list first puts the post at index 0, which currentIndex must name before
    // reloadMyView looks the entry up.
    list.removeAllObjects();
    list.AddMusicInfo(post);
    currentIndex = 0;
    reloadMyView();
}

// Every change of currentIndex ends here. An index without an entry leaves the bar as it was.
void TopicMusicPlayerView::reloadMyView()
{
    auto entry = MusicManager::shareManager().modelAtModel(currentIndex);
    if (!entry)
        return;
    EWAudioStreamer& streamer = EWAudioStreamer::shareManager();
    // Loading starts a track afresh, so an entry whose address is already loaded is left playing.
    if (!streamer.isPlayingCurrentAudioWithUrl(entry->mp3Url))
        streamer.setAudioMuiscWithAudioInfo(entry);
    kits::setImage(*cover_, entry->picUrl, gfx::Image::named(kBarPlaceholder).value_or(gfx::Image()));
    // The slider's maximum is in seconds, so its value can go straight to seekToTime. A 215000 ms
    // entry gives 215, and the total reads "3:35".
    slider_->setMaximumValue(static_cast<double>(entry->durationMilliseconds()) / 1000);
    total_->setText(timeWithInterval(static_cast<float>(slider_->maximumValue() * 1000)));
    showState();
}

// Matches the bar to the streamer's flags. While playing, the progress ticks fill in the position;
// a paused track has to ask for one tick, which comes back through
// audioStreamerPlayingWithProgress.
void TopicMusicPlayerView::showState()
{
    EWAudioStreamer& streamer = EWAudioStreamer::shareManager();
    if (streamer.isPlaying()) {
        playBtn_->setSelected(true);
        return;
    }
    playBtn_->setSelected(false);
    // A paused track shows where it stands.
    if (streamer.isPause())
        streamer.handleTimerAction();
}

// The button's selected state decides what happens: it is flipped first, then the streamer
// follows. That is why showState and audioPlayingSuccess must keep it in line with the real
// playback.
void TopicMusicPlayerView::PlayOrPause()
{
    playBtn_->setSelected(!playBtn_->isSelected());
    if (playBtn_->isSelected())
        EWAudioStreamer::shareManager().play();
    else
        EWAudioStreamer::shareManager().pause();
}

void TopicMusicPlayerView::rest(const std::shared_ptr<ui::Button>& button)
{
    button->setUserInteractionEnabled(false);
    // The delayed call may come after the bar and its button are gone, so it holds the button
    // weakly.
    std::weak_ptr<ui::Button> weak = button;
    base::RunLoop::main().after(kStepRest, [weak] {
        if (auto held = weak.lock())
            held->setUserInteractionEnabled(true);
    });
}

// Also runs when a track ends in list order, so the button rests then too. The delegate is told
// last, once the bar has moved.
void TopicMusicPlayerView::NextHeadAudio()
{
    rest(nextBtn_);
    MusicManager& list = MusicManager::shareManager();
    // In random order a random entry, then as in list order; entries without a clip are stepped over.
    const long next
        = list.playingStatus == 1 ? list.randomPlayableIndex() : list.playableIndex(currentIndex, 1);
    // A negative result means there is no entry to step to: the index stays and the present entry
    // is shown again.
    if (next >= 0)
        currentIndex = static_cast<int32_t>(next);
    reloadMyView();
    if (auto delegate = delegate_.lock())
        delegate->NextHeadAudios();
}

// Goes back in list order even when playingStatus asks for random order.
void TopicMusicPlayerView::LastOneAudio()
{
    rest(lastBtn_);
    const long previous = MusicManager::shareManager().playableIndex(currentIndex, -1);
    if (previous >= 0)
        currentIndex = static_cast<int32_t>(previous);
    reloadMyView();
    if (auto delegate = delegate_.lock())
        delegate->LastOneAudios();
}

void TopicMusicPlayerView::handleProgressChangeAction()
{
    EWAudioStreamer::shareManager().seekToTime(static_cast<float>(slider_->value()));
}

// Lets a tap near the slider seek, not just a drag of its thumb. With the slider at y 200 and 30
// high, taps from y 190 to 240 count, at any x. The touch is passed on to the base view in either
// case.
void TopicMusicPlayerView::touchesBegan(const ui::Touch& touch)
{
    const ui::Point at = touch.locationIn(this);
    const ui::Rect frame = slider_->frame();
    if (at.y >= frame.minY() - kSeekReach && at.y <= frame.maxY() + kSeekReach) {
        const ui::Point inSlider = touch.locationIn(slider_.get());
        const ui::Rect track = slider_->trackRectForBounds(slider_->bounds());
        const double span = slider_->maximumValue() - slider_->minimumValue();
        // The track is taken as inset by 4 points at each end, so its width must exceed 8 or the
        // divisor below would be zero or negative. With x 0, width 188 and a range of 0 to 180, a
        // tap at x 94 gives 90 * 180 / 180 = 90 seconds.
        if (track.width() > 8) {
            const double value
                = slider_->minimumValue() + (inSlider.x - track.x() - 4) * span / (track.width() - 8);
            slider_->setValue(value);
            EWAudioStreamer::shareManager().seekToTime(static_cast<float>(slider_->value()));
        }
    }
    ui::View::touchesBegan(touch);
}

void TopicMusicPlayerView::audioStreamerPlayingWithProgress(float seconds)
{
    slider_->setValue(seconds);
    elapsed_->setText(timeWithInterval(seconds * 1000));
    total_->setText(timeWithInterval(static_cast<float>(slider_->maximumValue() * 1000)));
}

// In random order this picks the next entry itself, without resting the button or telling the
// delegate, and stops if nothing is playable. In list order it acts like a tap on the next button.
void TopicMusicPlayerView::audioStreamerdidFinishPlaying()
{
    MusicManager& list = MusicManager::shareManager();
    if (list.playingStatus == 1) {
        const long next = list.randomPlayableIndex();
        if (next < 0)
            return;
        currentIndex = static_cast<int32_t>(next);
        reloadMyView();
        return;
    }
    NextHeadAudio();
}

// Loading finishes after reloadMyView has already set the button, so the state is read again once
// the track starts.
void TopicMusicPlayerView::audioPlayingSuccess()
{
    playBtn_->setSelected(EWAudioStreamer::shareManager().isPlaying());
}

void TopicMusicPlayerView::toast(const std::string& text, bool onWindow)
{
    if (onWindow) {
        auto window = ui::Application::shared().keyWindow();
        Praise::hudShowTextOnly(text, std::static_pointer_cast<ui::View>(window));
    } else {
        Praise::hudShowTextOnly(text, std::static_pointer_cast<ui::View>(self()));
    }
}

// A post shown alone is saved under its own name, a list track under the entry's name.
void TopicMusicPlayerView::DownLoadAudio()
{
    auto entry = MusicManager::shareManager().modelAtModel(currentIndex);
    if (!entry)
        return;
    download(entry, info_ ? info_->name : entry->name, 1);
}

// Tries the cheapest source first: a file already in the download folder ends it, then the music
// cache, then the network. `attempt` counts from 1, and a retry calls this again with the next
// number.
void TopicMusicPlayerView::download(
    const std::shared_ptr<MusicInfo>& entry, const std::string& name, int attempt)
{
    const std::string fileName = name + ".mp3";
    const std::string target = AttachmentType::downloadPathForName(fileName);
    if (base::fileExists(target)) {
        toast(localized("该文件已下载过"), false);
        return;
    }
    // A retry is silent, so the member sees one start message per tap.
    if (attempt == 1)
        toast(base::replaceAll(localized("开始下载“%@”"), "%@", name), false);
    const std::string cached = AttachmentType::musicCachePathForName(entry->name + ".mp3");
    // Captures the name alone, so it can still record and announce the file when the bar has gone.
    auto saved = [name] {
        base::UserDefaults::standard().setBool("isUpdateFileCache", true);
        base::UserDefaults::standard().synchronize();
        KRAPPObject::updateFileModelArrayComplete();
        auto window = ui::Application::shared().keyWindow();
        Praise::hudShowTextOnly(base::replaceAll(localized("文件“%@”下载成功"), "%@", name), std::static_pointer_cast<ui::View>(window));
    };
    // A track played from the music cache moves from there; others come from the service.
    const std::string& url = entry->mp3Url;
    if (url.rfind("file://", 0) == 0) {
        const std::string from = url.substr(7);
        std::error_code error;
        if (from == cached && base::fileExists(from)) {
            std::filesystem::copy_file(from, target, error);
            std::filesystem::remove(from, error);
            if (base::fileExists(target)) {
                saved();
                return;
            }
        }
    }
    std::error_code ignored;
    std::filesystem::remove(cached, ignored);
    // A local address that could not be moved ends here as well, as there is nothing to fetch over
    // the network.
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        toast(base::replaceAll(localized("文件“%@”下载失败"), "%@", name), true);
        return;
    }
    // Written under a temporary name, so a cut-short file is never taken for the track.
    const std::string part = target + ".part";
    // The pending transfer doesn't keep the bar alive. If the bar is gone when the answer comes, a
    // good file is still kept and a failure still reported, but there is no retry.
    std::weak_ptr<TopicMusicPlayerView> weak = self();
    downloadTask_ = transfer::send(net::HttpRequest::download(url, part),
        [weak, entry, name, target, part, attempt, saved](const net::HttpResponse& response) {
            std::error_code error;
            if (!response.error)
                std::filesystem::rename(part, target, error);
            // A failed rename counts as a failed download, just like a transport error.
            if (!response.error && !error) {
                saved();
                return;
            }
            std::filesystem::remove(part, error);
            auto bar = weak.lock();
            // With two attempts allowed, a failure at attempt 1 starts attempt 2; a failure there
            // falls through to the message.
            if (bar && attempt < kDownloadAttempts) {
                bar->download(entry, name, attempt + 1);
                return;
            }
            auto window = ui::Application::shared().keyWindow();
            Praise::hudShowTextOnly(base::replaceAll(localized("文件“%@”下载失败"), "%@", name), std::static_pointer_cast<ui::View>(window));
        });
}

// Works upwards from the bottom edge: controls, slider row, then the cover in what remains. For
// 375 by 460, controlsY is 400, sliderY 360 and the cover's side min(335, 340) = 335, centred at x
// 20.
void TopicMusicPlayerView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    const double controlsY = h - 60;
    const double sliderY = controlsY - 40;
    // The outer max keeps the side at zero in a view too small for the rows, where the subtraction
    // turns negative.
    const double side = std::max(0.0, std::min(w - 40, sliderY - 20));
    cover_->setFrame({(w - side) / 2, 10, side, side});
    elapsed_->setFrame({15, sliderY, 40, 30});
    total_->setFrame({w - 55, sliderY, 40, 30});
    slider_->setFrame({60, sliderY, std::max(0.0, w - 120), 30});
    // The frame behind the buttons reaches 90 points either side of the middle and the step
    // buttons 85, leaving 5 points of border space at each end.
    buttonBack_->setFrame({w / 2 - 90, controlsY, 180, 44});
    lastBtn_->setFrame({w / 2 - 85, controlsY, 50, 44});
    playBtn_->setFrame({w / 2 - 22, controlsY, 44, 44});
    nextBtn_->setFrame({w / 2 + 35, controlsY, 50, 44});
    // Wider, to the left, for a word that needs it.
    const double download = LabelSize::buttonWidth(*downloadBtn_, kDownloadWidth, 8);
    // The right edge stays 16 points from the side whatever the width: at w 375 and width 62 the
    // button starts at 297 and ends at 359.
    downloadBtn_->setFrame({w - 16 - download, controlsY + 6, download, 31});
}
