#pragma once

#include "gfx/Geometry.h"
#include "ui/Touch.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

class GestureRecognizer;
class View;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer& /*other*/)
    {
        return false;
    }
    virtual bool shouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
};

// Recognises one gesture from the touches on its view and its subviews. Recognisers see a touch before
// the view does; one that recognises fails the others (unless they may recognise together) and, when
// it cancels touches in its view, the view gets touchesCancelled instead of the rest.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action = nullptr);
    virtual ~GestureRecognizer() = default;

    void addTarget(Action action);
    GestureState state() const { return state_; }
    bool enabled = true;
    bool cancelsTouchesInView = true;
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<View> view() const { return view_.lock(); }
    // This one recognises only once `other` has failed.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);
    // The last touch's location in `view` (the window for null).
    gfx::Point locationInView(const View* view) const;
    int numberOfTouches() const { return touching_ ? 1 : 0; }

    // From the touch dispatcher.
    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);
    // Back to Possible once the gesture is over.
    virtual void reset();
    // Still in play after the touch ended (a tap waiting for its next tap, a recognition waiting for
    // another recogniser to fail).
    bool isWaiting() const { return pending_.has_value() || waitingForMore(); }
    bool canPreventOther(const GestureRecognizer& other);
    bool requiresFailureOf(const GestureRecognizer& other) const;
    // The dispatcher settles a recognition that waited for others to fail.
    // Fails a gesture still possible (its touches went elsewhere).
    void fail();
    bool receives(const Touch& touch);
    void completePending();
    void failPending();
    bool isPending() const { return pending_.has_value(); }
    bool inArena = false;
    void setView(std::weak_ptr<View> view) { view_ = std::move(view); }

protected:
    // Moves to a new state: runs the checks and the actions, and tells the dispatcher.
    void setState(GestureState state);
    virtual bool waitingForMore() const { return false; }
    gfx::Point location_; // in the window
    bool touching_ = false;

private:
    void enter(GestureState state, bool starting);

    GestureState state_ = GestureState::Possible;
    std::optional<GestureState> pending_;
    std::vector<Action> actions_;
    std::weak_ptr<View> view_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<std::weak_ptr<GestureRecognizer>> requiredToFail_;
};

} // namespace ui
