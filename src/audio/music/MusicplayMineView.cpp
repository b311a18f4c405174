/*
 * Runs the mini player bar: the current entry's cover and texts, with buttons to step back, play
 * or pause, and step on. make must be used to build it, since wiring the buttons and hooking the
 * end of a clip both need a shared owner. The step buttons ask MusicManager for an index, show the
 * entry through setModel and pass it to EWAudioStreamer, which does the playing. The bar's own
 * currentIndex is where the next step starts from.
 */
#include "audio/public/MusicplayMineView.h"

#include "audio/public/EWAudioStreamer.h"
#include "audio/public/FMCollectionCell.h"
#include "audio/public/MusicManager.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"
#include "uikit/support/Tint.h"
#include "uikit/text/LabelSize.h"

#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/Application.h"
#include "ui/Factories.h"
#include "ui/Window.h"

#include <cstdlib>

namespace {

constexpr const char* kMiniPlaceholder = "3.0_creatChannel_image.png";
// Seconds, as passed to the run loop's timer in rest.
constexpr double kMiniRest = 1.5;
constexpr double kIdleAlpha = 0.4;

gfx::Image miniThemed(const char* name)
{
    return Tint::imageWithDodurThemeColor(gfx::Image::named(name).value_or(gfx::Image()));
}

} // namespace

MusicplayMineView::MusicplayMineView(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::white(1));
    setBorderWidth(0.5);
    setBorderColor(ui::Color::rgb(230, 230, 230));
    body_ = ui::Button::make();
    icon_ = std::make_shared<ui::ImageView>();
    icon_->setContentMode(ui::ContentMode::ScaleAspectFill);
    icon_->setClipsToBounds(true);
    icon_->setCornerRadius(3);
    icon_->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    name_ = std::make_shared<ui::Label>();
    name_->setFont(gfx::Font::systemFont(14));
    // A long title shrinks to no less than 0.7 of its size, so from 14 to 9.8 points.
    name_->adjustsFontSizeToFitWidth = true;
    name_->minimumScaleFactor = 0.7;
    name_->setTextColor(ui::Color::rgb(35, 35, 35));
    name_->accessibilityIdentifier = "mini-player-title";
    author_ = std::make_shared<ui::Label>();
    author_->setFont(gfx::Font::systemFont(11));
    author_->setTextColor(ui::Color::rgb(152, 153, 154));
    playBtn_ = ui::Button::make();
    playBtn_->setImage(miniThemed("playButton.png"), ui::StateNormal);
    playBtn_->setImage(miniThemed("puaseButton.png"), ui::StateSelected);
    lastBtn_ = ui::Button::make();
    nextBtn_ = ui::Button::make();
    lastBtn_->setTitle("◀◀");
    nextBtn_->setTitle("▶▶");
    // The disabled colour is what makes the step buttons look idle when showsEntry turns them off.
    for (const auto& button : {lastBtn_, nextBtn_}) {
        button->titleLabel()->setFont(gfx::Font::systemFont(13));
        button->setTitleColor(Tint::themeColorOrDefault());
        button->setTitleColor(ui::Color::rgb(200, 200, 200), ui::StateDisabled);
    }
    // The body button comes first, so it lies beneath the cover, the texts and the other buttons.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             body_, icon_, name_, author_, lastBtn_, playBtn_, nextBtn_})
        addSubview(view);
    playBtn_->accessibilityIdentifier = "mini-player-play";
    // What the interface file did when it woke.
    playBtn_->setCornerRadius(18);
    playBtn_->setClipsToBounds(true);
}

std::shared_ptr<MusicplayMineView> MusicplayMineView::make(ui::Rect frame)
{
    auto view = std::make_shared<MusicplayMineView>(frame);
    // shared_from_this fails inside a constructor, where no shared pointer owns the object yet, so
    // these steps wait until here. The last call puts the bar into its idle look.
    view->wire();
    view->reloadView();
    view->setModel(nullptr);
    return view;
}

void MusicplayMineView::registerView()
{
    // Going through make gives views created by name the same wiring as the others.
    ui::Factories::shared().registerView("MusicplayMineView", [] { return make(); });
}

void MusicplayMineView::wire()
{
    // The view owns its buttons and the buttons own these handlers, so a strong pointer here would
    // be a cycle that keeps the view alive.
    std::weak_ptr<MusicplayMineView> weak = std::static_pointer_cast<MusicplayMineView>(shared_from_this());
    auto on = [weak](const std::shared_ptr<ui::Button>& button, void (MusicplayMineView::*action)()) {
        button->addTarget(ui::TouchUpInside, [weak, action](ui::Control&) {
            if (auto self = weak.lock())
                ((*self).*action)();
        });
    };
    on(body_, &MusicplayMineView::JumpToTheCurrentPageMusicPlay);
    on(playBtn_, &MusicplayMineView::PlayOrPause);
    on(lastBtn_, &MusicplayMineView::LastOneAudio);
    on(nextBtn_, &MusicplayMineView::NextHeadAudio);
}

void MusicplayMineView::reloadView()
{
    // Holds the player, so the list goes on to the next entry after the page is gone, until another
    // mini player takes over.
    auto self = std::static_pointer_cast<MusicplayMineView>(shared_from_this());
    EWAudioStreamer::shareManager().FinishPlayingBlock = [self] {
        MusicManager& list = MusicManager::shareManager();
        if (list.playingStatus == 1) {
            self->setModel(list.CorrespondingModelAtIndex(list.randomPlayableIndex()));
            return;
        }
        self->NextHeadAudio();
    };
}

// Only changes what is shown and what model_ holds; starting the sound is left to the callers.
void MusicplayMineView::setModel(std::shared_ptr<MusicInfo> model)
{
    model_ = std::move(model);
    const gfx::Image placeholder = gfx::Image::named(kMiniPlaceholder).value_or(gfx::Image());
    if (!model_) {
        // Nothing to show or step to: the placeholder cover, the reason where the title goes once the
        // list is known to be empty, and buttons that look it.
        kits::setImage(*icon_, "", placeholder);
        name_->setText(MusicManager::shareManager().countOfModels() == 0 && listKnown_
                ? localized("当前频道没有音频")
                : "");
        author_->setText("");
    } else {
        kits::setImage(*icon_, model_->picUrl, placeholder);
        name_->setText(model_->name);
        author_->setText(model_->singer + "  " + musicLengthText(*model_));
    }
    showsEntry(model_ != nullptr);
    // The title's height follows its letters.
    setNeedsLayout();
}

void MusicplayMineView::showEmptyList()
{
    // Set before setModel, which reads it to choose between the "no audio" title and a blank one.
    // Until then an empty list may merely be still loading.
    listKnown_ = true;
    setModel(nullptr);
}

void MusicplayMineView::showsEntry(bool shows)
{
    lastBtn_->setEnabled(shows);
    nextBtn_->setEnabled(shows);
    // Play still answers, saying why nothing plays.
    playBtn_->setAlpha(shows ? 1 : kIdleAlpha);
}

void MusicplayMineView::PlayOrPause()
{
    EWAudioStreamer& streamer = EWAudioStreamer::shareManager();
    // With an empty list the button's state is not touched, so it keeps showing the play picture
    // while the message is up.
    if (MusicManager::shareManager().countOfModels() == 0) {
        auto window = ui::Application::shared().keyWindow();
        Praise::hudShowTextOnly(localized("当前频道没有音频"), std::static_pointer_cast<ui::View>(window));
        return;
    }
    // The button's selected state decides: it is flipped first, and the new state says whether to
    // play or to pause. The first press on a fresh bar therefore selects it and plays.
    playBtn_->setSelected(!playBtn_->isSelected());
    if (playBtn_->isSelected())
        streamer.play();
    else
        streamer.pause();
}

// Ignores further taps for a moment, so quick tapping does not start one clip after another. It
// blocks touches instead of disabling the button, which leaves its colour and the state set by
// showsEntry alone. Calls from code, such as the one at the end of a clip, still get through.
void MusicplayMineView::rest(const std::shared_ptr<ui::Button>& button)
{
    button->setUserInteractionEnabled(false);
    std::weak_ptr<ui::Button> weak = button;
    // The weak pointer lets the button go if the bar is removed before the time is up.
    base::RunLoop::main().after(kMiniRest, [weak] {
        if (auto held = weak.lock())
            held->setUserInteractionEnabled(true);
    });
}

void MusicplayMineView::NextHeadAudio()
{
    rest(nextBtn_);
    MusicManager& list = MusicManager::shareManager();
    // Entries without a clip are stepped over: there is nothing of theirs to play.
    const long next
        = list.playingStatus == 1 ? list.randomPlayableIndex() : list.playableIndex(currentIndex, 1);
    // With nothing playable in the list, the shown entry and the index stay as they were.
    if (next < 0)
        return;
    currentIndex = static_cast<int32_t>(next);
    if (list.playingStatus != 1)
        setModel(list.modelAtModel(currentIndex));
    EWAudioStreamer::shareManager().setAudioMuiscWithAudioInfo(model_);
}

void MusicplayMineView::LastOneAudio()
{
    rest(lastBtn_);
    MusicManager& list = MusicManager::shareManager();
    // Stepping back follows the list order whatever playingStatus is. From the first entry it
    // wraps to the last one with a clip, and if only one entry has a clip, that one is chosen
    // again.
    const long previous = list.playableIndex(currentIndex, -1);
    if (previous < 0)
        return;
    currentIndex = static_cast<int32_t>(previous);
    // modelAtModel also records the index in the shared list, which keeps the list's position in
    // step with the bar's.
    setModel(list.modelAtModel(currentIndex));
    EWAudioStreamer::shareManager().setAudioMuiscWithAudioInfo(model_);
}

void MusicplayMineView::JumpToTheCurrentPageMusicPlay()
{
    if (auto delegate = delegate_.lock())
        delegate->JumpToTheCurrentPageMusicPlay();
}

void MusicplayMineView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    // At 375 by 50 the cover starts at 10, 5 and the step-back, play and step-on buttons at 247,
    // 289 and 331, each 36 wide with 6 between them. The play button's corner radius of 18 is half
    // its side, which makes it a circle.
    icon_->setFrame({10, (h - 40) / 2, 40, 40});
    nextBtn_->setFrame({w - 44, (h - 36) / 2, 36, 36});
    playBtn_->setFrame({w - 86, (h - 36) / 2, 36, 36});
    lastBtn_->setFrame({w - 128, (h - 36) / 2, 36, 36});
    // The texts start at 60 and stop 4 short of the buttons: 375 - 128 - 60 - 4 = 183. A bar
    // narrower than 192 gets a width of 0 instead of a negative one.
    const double textWidth = std::max(0.0, w - 128 - 60 - 4);
    name_->setFrame({60, h / 2 - 19, textWidth, 19});
    LabelSize::growToShowLetters(*name_);
    author_->setFrame({60, h / 2 + 2, textWidth, 16});
    // The body button ends where the step-back button begins, so taps meant for the buttons do not
    // open the player page.
    body_->setFrame({0, 0, std::max(0.0, w - 128), h});
}
