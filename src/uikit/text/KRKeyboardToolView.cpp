#include "uikit/text/KRKeyboardToolView.h"

#include "ui/Keyboard.h"

KRKeyboardToolView::KRKeyboardToolView(ui::Rect frame)
    : ui::View(frame)
{
    initSubviews();
}

void KRKeyboardToolView::initSubviews()
{
    auto& center = base::NotificationCenter::defaultCenter();
    willShow_ = center.addObserver(
        ui::Keyboard::kWillShow, [this](const base::Notification& n) { keyboardWillShow(n); });
    willHide_ = center.addObserver(
        ui::Keyboard::kWillHide, [this](const base::Notification& n) { keyboardWillHide(n); });
}
