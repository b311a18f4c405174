#pragma once

#include "base/NotificationCenter.h"
#include "ui/TextView.h"
#include "ui/View.h"

#include <memory>

// The base of input bars that ride on the keyboard. When the keyboard shows, the bar comes to the
// front and slides with it until its bottom sits on the keys; when it hides, the bar is parked.
// Subclasses vary the ride through the hooks below, and may add to the two calls (calling these).
class KRKeyboardToolView : public ui::View {
public:
    explicit KRKeyboardToolView(ui::Rect frame = {});
    // The notification carries the keyboard's final frame, the animation's duration and curve.
    virtual void keyboardWillShow(const base::Notification& notification);
    virtual void keyboardWillHide(const base::Notification& notification);
    // A host that opened the keyboard before it was on screen moved the bar in its own coordinates
    // then; now that the host has its place the bar goes on the keyboard again.
    void didMoveToWindow() override;

protected:
    // The bar's top in `host` with a keyboard of `keyboardHeight` up: its bottom on the keys. From
    // the host's height rather than where it is on screen now: a host still sliding in (a presented
    // screen) ends with its bottom on the screen's.
    virtual double topOverKeyboard(const ui::View& host, double keyboardHeight) const;
    // The bar's top while the keyboard is away (`host` may be null): by default just below the
    // screen.
    virtual double parkedTop(const ui::View* host) const;
    // The view the bar is brought to the front of when the keyboard shows; null leaves the order.
    virtual std::shared_ptr<ui::View> frontLayer(const std::shared_ptr<ui::View>& host) const { return host; }
    // The text view the bar serves. While it types on a visible keyboard, a bar newly in a window goes
    // straight onto the keys; null (the default) leaves such a bar where it is.
    virtual ui::TextView* ridingTextView() const { return nullptr; }

    // Just below the screen, or below the host when that ends above it.
    static double belowScreenIn(const ui::View& host);

private:
    void initSubviews();
    base::ObserverToken willShow_;
    base::ObserverToken willHide_;
};
