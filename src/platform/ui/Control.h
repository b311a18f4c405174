/*
 * Declares a view that reports touches and value changes as event bits to registered actions.
 * Callers register an action with a mask of events, and subclasses send events through the same
 * call the touch handlers use. Enabled, selected and highlighted are stored apart and merged into
 * one bit set on request. Subclasses react to a change of these by overriding stateDidChange,
 * which by default asks for a new layout.
 */
#pragma once

#include "ui/View.h"

#include <functional>
#include <vector>

namespace ui {

// One bit per event, so that a target can listen to several with one mask and a single send can
// carry several.
enum ControlEvent : unsigned {
    TouchDown = 1 << 0,
    TouchDownRepeat = 1 << 1,
    TouchDragInside = 1 << 2,
    TouchDragOutside = 1 << 3,
    TouchDragEnter = 1 << 4,
    TouchDragExit = 1 << 5,
    TouchUpInside = 1 << 6,
    TouchUpOutside = 1 << 7,
    TouchCancel = 1 << 8,
    ValueChanged = 1 << 12,
    EditingDidBegin = 1 << 16,
    EditingChanged = 1 << 17,
    EditingDidEnd = 1 << 18,
    EditingDidEndOnExit = 1 << 19,
    // Covers bits 0 to 11, so ValueChanged at bit 12 lies outside it and must be asked for
    // separately.
    AllTouchEvents = 0x0FFF,
    AllEditingEvents = 0x000F0000,
    AllEvents = 0xFFFFFFFF,
};

// StateNormal is the absence of flags: compare with == to find it, as masking with 0 gives 0 for
// any state.
enum ControlState : unsigned {
    StateNormal = 0,
    StateHighlighted = 1 << 0,
    StateDisabled = 1 << 1,
    StateSelected = 1 << 2,
};

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that tracks a touch and sends actions for control events. A disabled control takes no
// touches: they go to the view behind it.
class Control : public View {
public:
    using Action = std::function<void(Control&)>;

    using View::View;

    // Returns an id for removeTarget.
    size_t addTarget(unsigned events, Action action);
    // An id that is not in the list is ignored, so removing twice is harmless.
    void removeTarget(size_t id);
    void removeAllTargets() { targets_.clear(); }
    void sendActionsForControlEvents(unsigned events);

    bool isEnabled() const { return enabled_; }
    // Setting the value it already has does nothing, so stateDidChange runs only on a change; the
    // same holds for selected and highlighted.
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    unsigned state() const;
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a);
    ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a);

    std::shared_ptr<View> hitTest(Point point) override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

protected:
    // Called when enabled, selected or highlighted changes.
    virtual void stateDidChange() { setNeedsLayout(); }
    // A finger this far outside the bounds still counts as inside, as on a phone.
    static constexpr double kTouchSlop = 70;

private:
    // The action may be empty: it still takes an id, and sending skips it.
    struct Target {
        size_t id;
        unsigned events;
        Action action;
    };
    std::vector<Target> targets_;
    size_t nextId_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    // True from touchesBegan until the touch ends or is cancelled; the other touch handlers return
    // at once while it is false.
    bool tracking_ = false;
    // Where the last touch position fell, slop included; compared with the next move to detect a
    // crossing, and false again once the touch is over.
    bool touchInside_ = false;
    ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::Center;
};

} // namespace ui
