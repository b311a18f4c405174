/*
 * Draws a small voice badge (button, seconds label, progress bar) and builds attributed text in
 * which each voice clip appears as a picture of that badge. stringWithVoiceText splits the text
 * into pieces, and textAndVoiceImage appends plain pieces as text and renders each clip through a
 * temporary view of this same class. The badge in the text is therefore a still image, so its
 * duration and layout must be settled before it is captured.
 */
#include "audio/public/HNPDynamicVoiceView.h"

#include "richtext/core/Extention.h"
#include "uikit/support/HNPExtension.h"
#include "uikit/support/Tint.h"

#include "base/Localized.h"
#include "gfx/Font.h"

#include <cstdio>

HNPDynamicVoiceView::HNPDynamicVoiceView(ui::Rect frame)
    : ui::View(frame)
{
    setUp();
}

void HNPDynamicVoiceView::setUp()
{
    const gfx::Color theme = Tint::themeColorOrDefault();
    playButton_ = ui::Button::make();
    if (auto image = gfx::Image::named(wire("播放_语音")))
        playButton_->setImage(HNPExtension::imageByTintColor(*image, theme), ui::StateNormal);
    if (auto image = gfx::Image::named(wire("播放_语音_h")))
        playButton_->setImage(HNPExtension::imageByTintColor(*image, theme), ui::StateHighlighted);
    playButton_->setBorderWidth(0.5);
    playButton_->setBorderColor(theme);
    playButton_->setCornerRadius(5);
    playButton_->setClipsToBounds(true);
    addSubview(playButton_);

    timeLabel_ = std::make_shared<ui::Label>();
    timeLabel_->setTextColor(gfx::Color::black());
    timeLabel_->setFont(gfx::Font::systemFont(9));
    addSubview(timeLabel_);

    progressView_ = std::make_shared<ui::ProgressView>();
    addSubview(progressView_);
}

// The label's width follows its text, so a new duration asks for another layout pass. For example,
// 12 gives 12" in the label; the longest int32_t needs 11 characters, which with the quote and the
// terminator fits the 24 bytes.
void HNPDynamicVoiceView::setPlayDuration(int32_t seconds)
{
    playDuration_ = seconds;
    char text[24];
    std::snprintf(text, sizeof text, "%d\"", seconds);
    timeLabel_->setText(text);
    setNeedsLayout();
}

void HNPDynamicVoiceView::layoutSubviews()
{
    playButton_->setFrame({0, 0, 18, 15});
    // Sizing comes before the frames are read, because the label's width and height are reused
    // below. With the button at 18 by 15, the label starts at x = 28 and is centred on y = 4.5,
    // and the bar starts at y = 20.
    timeLabel_->sizeToFit();
    const ui::Rect button = playButton_->frame();
    const ui::Rect time = timeLabel_->frame();
    timeLabel_->setFrame(
        {button.maxX() + 10, button.midY() - 3 - time.height() / 2, time.width(), time.height()});
    progressView_->setFrame({0, button.height() + 5, bounds().width(), 5});
}

gfx::AttributedString HNPDynamicVoiceView::stringWithVoiceText(const std::string& text, double width)
{
    std::vector<std::string> pieces;
    Extention::getVoiceRange(text, pieces);
    return textAndVoiceImage(pieces, width);
}

gfx::AttributedString HNPDynamicVoiceView::textAndVoiceImage(
    const std::vector<std::string>& pieces, double width)
{
    gfx::AttributedString text;
    for (const std::string& piece : pieces) {
        if (!Extention::isVoicePiece(piece)) {
            // The text between the clips shows its faces as faces.
            text.append(Extention::stringWithText(piece));
            continue;
        }
        auto badge = std::make_shared<HNPDynamicVoiceView>(ui::Rect{0, 0, width, kHeight});
        badge->setPlayDuration(Extention::voicePieceSeconds(piece));
        // Nothing else lays out this off-screen view, so the pass is forced here; without it the
        // picture could be taken before the label and bar have their frames.
        badge->layoutIfNeeded();
        gfx::TextAttachment attachment{HNPExtension::createImageFromView(badge), {0, 0, width, kHeight}};
        text.append(gfx::AttributedString::withAttachment(std::move(attachment)));
    }
    return text;
}
