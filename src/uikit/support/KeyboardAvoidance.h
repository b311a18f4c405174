#pragma once

#include "base/NotificationCenter.h"
#include "ui/ScrollView.h"

#include <functional>
#include <memory>
#include <vector>

namespace uikit {

// Keeps a form's focused input, and the controls that finish the form, out from under the keyboard.
// While the keyboard covers the bottom of `scroller`, the scroller's bottom inset grows by what it
// covers, so every row can be scrolled out from under it, and the focused input inside the scroller
// scrolls into view, together with the views kept beside it (a form's send button) when they fit in
// the room left; when the keyboard goes, the inset is given back. A screen without a scroller, which
// lays its bottom row out itself, hears instead how much of its view the keyboard covers. A screen holds
// one for as long as its view lives.
class KeyboardAvoidance {
public:
    using Covered = std::function<void(double)>;

    explicit KeyboardAvoidance(std::shared_ptr<ui::ScrollView> scroller);
    // `covered` hears what the keyboard covers of the bottom of `view` whenever that changes (0 once
    // it has gone).
    KeyboardAvoidance(std::shared_ptr<ui::View> view, Covered covered);
    KeyboardAvoidance(const KeyboardAvoidance&) = delete;
    KeyboardAvoidance& operator=(const KeyboardAvoidance&) = delete;

    // The views shown with the focused input when the room allows, in order of need.
    void keepVisible(std::vector<std::weak_ptr<ui::View>> views) { kept_ = std::move(views); }
    // Scrolls the focused input (and the kept views) into view again, as after a relayout.
    void reveal();
    // What the keyboard covers of the scroller now, added to its bottom inset.
    double covered() const { return added_; }

private:
    void observe();
    void keyboardMoved(const gfx::Rect& keyboard);

    std::weak_ptr<ui::View> view_;
    std::weak_ptr<ui::ScrollView> scroller_;
    Covered covered_;
    std::vector<std::weak_ptr<ui::View>> kept_;
    double added_ = 0;
    // Expires with this, for the task that gives the room back a turn after the keyboard went.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    base::ObserverToken showToken_;
    base::ObserverToken hideToken_;
};

} // namespace uikit
