/*
 * Shows two arrow buttons near the bottom edge and forwards their taps to a weakly held delegate.
 */
#include "audio/public/TopicMusicPlayerView.h"

#include "gfx/Font.h"

TopicMusicPlayerView::TopicMusicPlayerView(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::rgb(40, 40, 44));
    lastBtn_ = ui::Button::make();
    nextBtn_ = ui::Button::make();
    // Shown as they stand: arrows, not words.
    lastBtn_->setTitle("◀◀");
    nextBtn_->setTitle("▶▶");
    for (const auto& button : {lastBtn_, nextBtn_}) {
        button->titleLabel()->setFont(gfx::Font::systemFont(16));
        button->setTitleColor(ui::Color::white(1));
        addSubview(button);
    }
    // The delegate is locked at each tap, so one set later is found and one already gone makes the
    // tap do nothing.
    lastBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) {
        if (auto delegate = delegate_.lock())
            delegate->LastOneAudios();
    });
    nextBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) {
        if (auto delegate = delegate_.lock())
            delegate->NextHeadAudios();
    });
}

void TopicMusicPlayerView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = bounds().width();
    const double y = bounds().height() - 60;
    // The pair sits evenly around the centre: at width 320 the buttons span 70 to 130 and 190 to
    // 250.
    lastBtn_->setFrame({w / 2 - 90, y, 60, 44});
    nextBtn_->setFrame({w / 2 + 30, y, 60, 44});
}
