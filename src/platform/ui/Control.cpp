/*
 * Turns one touch into control events and keeps the enabled, selected and highlighted flags that
 * make up the control's state. A touch that begins starts tracking, and later moves, ends and
 * cancels act only while tracking lasts. Each touch handler updates its flags before it sends
 * events, so an action reads the new state. Sending walks the target list by event mask, and the
 * flag setters report only real changes through stateDidChange.
 */
#include "ui/Control.h"

namespace ui {

size_t Control::addTarget(unsigned events, Action action)
{
    // Ids only count up from 1, so the id of a removed target is not handed to a later one and 0
    // names none.
    size_t id = nextId_++;
    targets_.push_back({id, events, std::move(action)});
    return id;
}

void Control::removeTarget(size_t id)
{
    for (auto it = targets_.begin(); it != targets_.end(); ++it) {
        if (it->id == id) {
            targets_.erase(it);
            return;
        }
    }
}

void Control::sendActionsForControlEvents(unsigned events)
{
    // Holds a shared reference through the loop, since an action may drop the last outside owner
    // of this control.
    auto keep = weak_from_this().lock();
    // A copy: actions may add or remove targets.
    auto targets = targets_;
    // Because the loop runs over the copy, a target removed by an earlier action still gets this
    // event, and one added now waits for the next.
    for (const auto& target : targets) {
        if ((target.events & events) && target.action)
            target.action(*this);
    }
}

void Control::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    stateDidChange();
}

void Control::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    stateDidChange();
}

unsigned Control::state() const
{
    // Flags combine: highlighted and selected together give 1 | 4 = 5.
    unsigned s = StateNormal;
    if (highlighted_)
        s |= StateHighlighted;
    if (!enabled_)
        s |= StateDisabled;
    if (selected_)
        s |= StateSelected;
    return s;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment a)
{
    hAlign_ = a;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment a)
{
    vAlign_ = a;
    setNeedsLayout();
}

std::shared_ptr<View> Control::hitTest(Point point)
{
    if (!enabled_)
        return nullptr;
    return View::hitTest(point);
}

void Control::touchesBegan(const Touch& touch)
{
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    // Both bits go out in a single send, so a target registered for both runs once on a repeated
    // tap.
    sendActionsForControlEvents(touch.tapCount > 1 ? (TouchDown | TouchDownRepeat) : TouchDown);
}

void Control::touchesMoved(const Touch& touch)
{
    if (!tracking_)
        return;
    // The negative inset grows the bounds on each side: a control 100 wide counts x from -70 to
    // about 170 as inside.
    bool inside = bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(touch.locationIn(this));
    bool was = touchInside_;
    touchInside_ = inside;
    setHighlighted(inside);
    // Crossing the edge sends the enter or exit event first, then the ordinary drag event for the
    // same move.
    if (inside != was)
        sendActionsForControlEvents(inside ? TouchDragEnter : TouchDragExit);
    sendActionsForControlEvents(inside ? TouchDragInside : TouchDragOutside);
}

void Control::touchesEnded(const Touch& touch)
{
    if (!tracking_)
        return;
    tracking_ = false;
    bool inside = bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(touch.locationIn(this));
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(inside ? TouchUpInside : TouchUpOutside);
}

void Control::touchesCancelled(const Touch&)
{
    if (!tracking_)
        return;
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(TouchCancel);
}

} // namespace ui
