#pragma once

#include "gfx/AttributedString.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ProgressView.h"
#include "ui/View.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The still voice badge of feed and comment rows: a play mark, the length and an empty bar. Rows draw
// it into a picture in place of each voice tag of their text; it never plays.
class HNPDynamicVoiceView : public ui::View {
public:
    // The picture's room in a row's text: the label's width, 25 high.
    static constexpr double kHeight = 25;

    explicit HNPDynamicVoiceView(ui::Rect frame = {});

    int32_t playDuration() const { return playDuration_; }
    // Whole seconds, shown as 12".
    void setPlayDuration(int32_t seconds);

    std::shared_ptr<ui::Button> playButton() const { return playButton_; }
    std::shared_ptr<ui::Label> timeLabel() const { return timeLabel_; }
    std::shared_ptr<ui::ProgressView> progressView() const { return progressView_; }

    void layoutSubviews() override;

    // A row text with each voice tag drawn as this badge, `width` wide; the other pieces stay plain
    // text (faces are not drawn). Main thread only.
    static gfx::AttributedString stringWithVoiceText(const std::string& text, double width);
    // The pieces of Extention::getVoiceRange joined: voice tags as badge pictures, the rest as text.
    static gfx::AttributedString textAndVoiceImage(const std::vector<std::string>& pieces, double width);

private:
    void setUp();

    int32_t playDuration_ = 0;
    std::shared_ptr<ui::Button> playButton_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::ProgressView> progressView_;
};
