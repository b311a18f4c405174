#include "uikit/support/KeyboardAvoidance.h"

#include "base/RunLoop.h"
#include "ui/Keyboard.h"
#include "ui/Responder.h"

#include <algorithm>

namespace uikit {

KeyboardAvoidance::KeyboardAvoidance(std::shared_ptr<ui::ScrollView> scroller)
    : view_(scroller)
    , scroller_(scroller)
{
    observe();
}

KeyboardAvoidance::KeyboardAvoidance(std::shared_ptr<ui::View> view, Covered covered)
    : view_(std::move(view))
    , covered_(std::move(covered))
{
    observe();
}

void KeyboardAvoidance::observe()
{
    auto& centre = base::NotificationCenter::defaultCenter();
    const auto moved = [this](const base::Notification& note) {
        keyboardMoved(ui::Keyboard::frameFromUserInfo(note.userInfo, ui::Keyboard::kFrameEndKey));
    };
    showToken_ = centre.addObserver(ui::Keyboard::kWillShow, moved);
    // A tap from one field to another may hide the keyboard and show it again in one touch (the form
    // resigns the first field, the second takes focus as the finger lifts): the room is given back a
    // turn later, unless the keyboard came back, so the second field does not move from under the
    // finger.
    hideToken_ = centre.addObserver(ui::Keyboard::kWillHide, [this](const base::Notification&) {
        base::RunLoop::main().post([this, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.lock() && !ui::Keyboard::shared().isVisible())
                keyboardMoved({});
        });
    });
    // Made while the keyboard is already up (a form built around a focused field).
    if (ui::Keyboard::shared().isVisible())
        keyboardMoved(ui::Keyboard::shared().frame());
}

void KeyboardAvoidance::keyboardMoved(const gfx::Rect& keyboard)
{
    auto view = view_.lock();
    if (!view)
        return;
    double covers = 0;
    if (view->window() && !keyboard.isEmpty()) {
        const gfx::Rect onScreen = view->convertRectTo(view->bounds(), nullptr);
        covers = std::clamp(onScreen.maxY() - keyboard.minY(), 0.0, onScreen.height());
    }
    if (covered_) {
        if (covers != added_) {
            added_ = covers;
            covered_(covers);
        }
        return;
    }
    auto scroller = scroller_.lock();
    ui::EdgeInsets inset = scroller->contentInset();
    inset.bottom = std::max(0.0, inset.bottom + covers - added_);
    added_ = covers;
    scroller->setContentInset(inset);
    if (covers > 0) {
        reveal();
        return;
    }
    // The offset the keyboard's room allowed may lie past the content's end now.
    const ui::Point offset = scroller->contentOffset();
    const ui::Point most = scroller->maximumContentOffset();
    if (offset.y > most.y)
        scroller->setContentOffset({offset.x, most.y});
}

void KeyboardAvoidance::reveal()
{
    auto scroller = scroller_.lock();
    auto focused = std::dynamic_pointer_cast<ui::View>(ui::Responder::currentFirstResponder());
    if (!scroller || !focused || !focused->isDescendantOf(scroller.get()))
        return;
    const ui::EdgeInsets inset = scroller->contentInset();
    const double room = scroller->bounds().height() - inset.top - inset.bottom;
    gfx::Rect target = focused->convertRectTo(focused->bounds(), scroller.get());
    for (const auto& weak : kept_) {
        auto view = weak.lock();
        if (!view || view->isHidden() || !view->isDescendantOf(scroller.get()))
            continue;
        const gfx::Rect joined = target.united(view->convertRectTo(view->bounds(), scroller.get()));
        if (joined.height() <= room)
            target = joined;
    }
    scroller->scrollRectToVisible(target, false);
}

} // namespace uikit
