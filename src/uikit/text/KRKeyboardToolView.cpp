/*
 * Moves a bar with the keyboard: up to sit on its top edge when it is about to show, back to a
 * parked position when it is about to hide. Both notifications are observed from construction on,
 * but they act on the superview's coordinates, so a show without a superview is ignored. A bar
 * that joins a window with the keyboard already up is placed at once.
 */
#include "uikit/text/KRKeyboardToolView.h"

#include "base/JsonValue.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"

#include <algorithm>

KRKeyboardToolView::KRKeyboardToolView(ui::Rect frame)
    : ui::View(frame)
{
    initSubviews();
}

void KRKeyboardToolView::initSubviews()
{
    auto& center = base::NotificationCenter::defaultCenter();
    // The callbacks capture this view, so the tokens are kept in members.
    willShow_ = center.addObserver(
        ui::Keyboard::kWillShow, [this](const base::Notification& n) { keyboardWillShow(n); });
    willHide_ = center.addObserver(
        ui::Keyboard::kWillHide, [this](const base::Notification& n) { keyboardWillHide(n); });
}

double KRKeyboardToolView::topOverKeyboard(const ui::View& host, double keyboardHeight) const
{
    // In a host 800 high, a keyboard of 300 and a bar of 50 give a top of 450.
    return host.bounds().height() - keyboardHeight - frame().height();
}

double KRKeyboardToolView::parkedTop(const ui::View*) const
{
    return ui::Screen::main().size().height;
}

double KRKeyboardToolView::belowScreenIn(const ui::View& host)
{
    const double screenBottom = host.convertPointFrom({0, ui::Screen::main().size().height}, nullptr).y;
    // Takes the higher of the screen's bottom and the host's own bottom, both in the host's
    // coordinates.
    return std::min(screenBottom, host.bounds().height());
}

void KRKeyboardToolView::keyboardWillShow(const base::Notification& notification)
{
    auto host = superview();
    if (!host)
        return;
    if (auto layer = frontLayer(host))
        layer->bringSubviewToFront(sharedView());
    const auto& info = notification.userInfo;
    const double keyboardHeight = ui::Keyboard::frameFromUserInfo(info, ui::Keyboard::kFrameEndKey).height();
    const double duration = base::doubleValue(info, ui::Keyboard::kDurationKey);
    const unsigned curve = static_cast<unsigned>(base::longLongValue(info, ui::Keyboard::kCurveKey));
    const double top = topOverKeyboard(*host, keyboardHeight);
    const std::weak_ptr<ui::View> weak = sharedView();
    // The curve number goes into the options from bit 16 up, as in UIKit, so 7 becomes 458752. The
    // weak pointer keeps the animation from holding the bar alive.
    ui::View::animate(duration, 0, curve << 16, [weak, top] {
        if (auto bar = weak.lock()) {
            ui::Rect moved = bar->frame();
            moved.origin.y = top;
            bar->setFrame(moved);
        }
    });
}

void KRKeyboardToolView::keyboardWillHide(const base::Notification&)
{
    auto host = superview();
    ui::Rect moved = frame();
    // The host may be null here, which is why parkedTop takes a pointer.
    moved.origin.y = parkedTop(host.get());
    setFrame(moved);
}

void KRKeyboardToolView::didMoveToWindow()
{
    ui::View::didMoveToWindow();
    auto host = superview();
    const ui::TextView* text = ridingTextView();
    // Only a bar whose text view has the focus is moved, since a visible keyboard may belong to
    // another input.
    if (!host || !window() || !text || !text->isFirstResponder() || !ui::Keyboard::shared().isVisible())
        return;
    ui::Rect moved = frame();
    moved.origin.y = topOverKeyboard(*host, ui::Keyboard::shared().frame().height());
    setFrame(moved);
}
