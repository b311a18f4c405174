#pragma once

#include "base/NotificationCenter.h"
#include "ui/View.h"

// The base of input bars that move with the keyboard: subclasses replace the two calls.
class KRKeyboardToolView : public ui::View {
public:
    explicit KRKeyboardToolView(ui::Rect frame = {});
    // The notification carries the keyboard's final frame and the animation's duration.
    virtual void keyboardWillShow(const base::Notification&) { }
    virtual void keyboardWillHide(const base::Notification&) { }

private:
    void initSubviews();
    base::ObserverToken willShow_;
    base::ObserverToken willHide_;
};
