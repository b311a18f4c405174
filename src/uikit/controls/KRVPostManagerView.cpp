/*
 * Builds a drop-down of icon and caption rows from a JSON list and reports the tapped caption to a
 * delegate. The constructor settles one width for all rows and the panel's height; show() then
 * slides the panel down at the right edge of the screen.
 */
#include "uikit/controls/KRVPostManagerView.h"

#include "uikit/controls/PostButton.h"

#include "base/JsonValue.h"
#include "gfx/TextMeasure.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

// The rows lay out their icon at this width whatever the opener asks for, their caption 4 points
// after it.
constexpr double kIconWidth = 32;
constexpr double kCaptionStart = kIconWidth + 4;
// The panel is this much wider than its rows.
constexpr double kPanelExtra = 6;

} // namespace

KRVPostManagerView::KRVPostManagerView(
    base::Json titles, double imageWidth, std::weak_ptr<KRVPostManagerViewDelegate> delegate)
    : titles_(titles.is_array() ? std::move(titles) : base::Json::array())
    , imageWidth_(imageWidth)
    , delegate_(std::move(delegate))
{
    setBackgroundColor(ui::Color::white(1));
    const size_t count = titles_.size();
    // The rows' design width, or what the longest caption needs (up to the screen).
    const gfx::Font font = gfx::Font::systemFont(PostButton::kTitleFontSize);
    // A caption of 100.3 points needs 36 + 100.3 + 12 = 148.3, rounded up to 149, and widens every
    // row; one of 90 needs 138 and leaves the 144.
    for (const base::Json& entry : titles_)
        rowWidth_ = std::max(rowWidth_,
            std::ceil(
                kCaptionStart + gfx::textWidth(base::stringOr(entry, "title", ""), font) + kCaptionEnd));
    // Keeps 22 points free for the panel's extra width and the margin: on a 320-point screen the
    // rows stop at 298.
    rowWidth_ = std::min(rowWidth_, ui::Screen::main().size().width - kPanelExtra - kScreenMargin);
    for (size_t i = 0; i < count; ++i) {
        const base::Json& entry = titles_[i];
        auto button = std::make_shared<PostButton>(
            ui::Rect{0, kRowHeight * i, rowWidth_, kRowHeight}, rowWidth_, kRowHeight, kIconWidth);
        if (auto icon = gfx::Image::named(base::stringValue(entry, "image") + ".png"))
            button->setImage(*icon);
        button->setTitle(base::stringOr(entry, "title", ""));
        button->setTitleColor(ui::Color::white(0.5));
        setRowBackground(*button);
        button->addTarget(
            ui::TouchUpInside, [this](ui::Control& c) { selectButton(static_cast<ui::Button&>(c)); });
        view_->addSubview(button);
    }
    // The panel is as wide as the screen, but the container made by show() clips it to the row
    // width plus 6. show() takes the container's height from here.
    view_->setBounds({0, 0, ui::Screen::main().size().width, kRowHeight * count});
}

void KRVPostManagerView::show()
{
    const double width = rowWidth_ + kPanelExtra;
    present({ui::Screen::main().size().width - width, 64, width, view_->bounds().height()}, 0.5, true);
}

void KRVPostManagerView::selectButton(ui::Button& button)
{
    auto delegate = delegate_.lock();
    // A delegate that is gone is treated like one that does not answer: the menu stays open.
    if (!delegate || !delegate->respondsToSelectedButtonTitle())
        return;
    delegate->krvPostManagerView(*this, button.titleForState(ui::StateNormal));
    removeLater();
}
