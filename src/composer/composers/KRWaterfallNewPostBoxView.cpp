/*
 * Keeps one keyboard button at the right end of the bar and passes its taps to the weakly held
 * delegate. The base tool view asks `ridingTextView` for the text box being served.
 */
#include "composer/composers/KRWaterfallNewPostBoxView.h"

#include "gfx/Image.h"

namespace {

// The 32-point button with 4 above it leaves 4 below in the 40-point bar.
constexpr double kKeyboardButtonWidth = 50;
constexpr double kKeyboardButtonHeight = 32;
constexpr double kKeyboardButtonTop = 4;

} // namespace

KRWaterfallNewPostBoxView::KRWaterfallNewPostBoxView(ui::Rect frame)
    : KRKeyboardToolView(frame)
{
    keyboardBtn_ = ui::Button::make(ui::ButtonType::Custom,
        {frame.width() - kKeyboardButtonWidth, kKeyboardButtonTop, kKeyboardButtonWidth, kKeyboardButtonHeight});
    keyboardBtn_->setImage(gfx::Image::named("icons06_2.png").value_or(gfx::Image()));
    keyboardBtn_->accessibilityIdentifier = "picture-post-keyboard";
    // Found through the view tree, so a button kept elsewhere never calls a bar that is gone.
    keyboardBtn_->addTarget(ui::TouchUpInside, [](ui::Control& button) {
        auto* bar = dynamic_cast<KRWaterfallNewPostBoxView*>(button.superviewPointer());
        if (!bar)
            return;
        if (auto owner = bar->delegate.lock())
            owner->waterfallNewPostBoxViewClickKeyboardBtn();
    });
    addSubview(keyboardBtn_);
}

void KRWaterfallNewPostBoxView::layoutSubviews()
{
    KRKeyboardToolView::layoutSubviews();
    // The left edge follows the current width, 270 on a 320-point bar, so a resized bar keeps its
    // button at the right.
    keyboardBtn_->setFrame(
        {bounds().width() - kKeyboardButtonWidth, kKeyboardButtonTop, kKeyboardButtonWidth, kKeyboardButtonHeight});
}

ui::TextView* KRWaterfallNewPostBoxView::ridingTextView() const
{
    // The pointer owns nothing: it is null once the text box is gone, and otherwise lasts only
    // while someone else holds the box.
    return textView.lock().get();
}
