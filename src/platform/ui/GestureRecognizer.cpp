/*
 * Runs the state machine shared by gesture recognisers: touches update the location, setState
 * decides whether a recognition may start, and enter carries out the change. A start can be
 * refused by the delegate, held while a required recogniser is undecided, or turned into a
 * failure. The touch dispatcher hears of each start and failure and is asked to settle after every
 * entered state. It is through completePending or failPending that a held start is resolved.
 */
#include "ui/GestureRecognizer.h"

#include "ui/Application.h"
#include "ui/TouchDispatcher.h"
#include "ui/View.h"

namespace ui {

GestureRecognizer::GestureRecognizer(Action action)
{
    if (action)
        actions_.push_back(std::move(action));
}

void GestureRecognizer::addTarget(Action action)
{
    if (action)
        actions_.push_back(std::move(action));
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other)
{
    // Waiting for itself could not end, so itself is ignored, as is null.
    if (other && other.get() != this)
        requiredToFail_.push_back(other);
}

gfx::Point GestureRecognizer::locationInView(const View* view) const
{
    return view ? view->convertPointFrom(location_, nullptr) : location_;
}

void GestureRecognizer::touchesBegan(const Touch& touch)
{
    location_ = touch.location;
    touching_ = true;
}

void GestureRecognizer::touchesMoved(const Touch& touch)
{
    location_ = touch.location;
}

void GestureRecognizer::touchesEnded(const Touch& touch)
{
    location_ = touch.location;
    touching_ = false;
}

void GestureRecognizer::touchesCancelled(const Touch& touch)
{
    location_ = touch.location;
    touching_ = false;
    // A gesture already under way is cancelled and its actions hear of it; one still undecided
    // just fails, without actions. Finished states stay as they are.
    if (state_ == GestureState::Began || state_ == GestureState::Changed)
        setState(GestureState::Cancelled);
    else if (state_ == GestureState::Possible)
        setState(GestureState::Failed);
}

void GestureRecognizer::reset()
{
    // Written directly rather than through setState, so going back to Possible runs no actions and
    // does not call the dispatcher.
    state_ = GestureState::Possible;
    pending_.reset();
    touching_ = false;
}

bool GestureRecognizer::requiresFailureOf(const GestureRecognizer& other) const
{
    for (const auto& weak : requiredToFail_) {
        if (weak.lock().get() == &other)
            return true;
    }
    return false;
}

bool GestureRecognizer::canPreventOther(const GestureRecognizer& other)
{
    auto mine = delegate_.lock();
    auto theirs = other.delegate_.lock();
    auto& self = *this;
    auto& them = const_cast<GestureRecognizer&>(other);
    // Either delegate can allow both to recognise together; prevention needs both to decline or be
    // absent.
    if (mine && mine->shouldRecognizeSimultaneously(self, them))
        return false;
    if (theirs && theirs->shouldRecognizeSimultaneously(them, self))
        return false;
    return true;
}

void GestureRecognizer::setState(GestureState state)
{
    // Only leaving Possible for Began or Ended counts as a start; Changed, Cancelled and the rest
    // skip the checks and are entered directly.
    bool starting
        = state_ == GestureState::Possible && (state == GestureState::Began || state == GestureState::Ended);
    if (starting) {
        // While a start is held, further starts are dropped, so the first requested state is the
        // one completed later.
        if (!enabled || pending_) {
            return;
        }
        auto delegate = delegate_.lock();
        if (delegate && !delegate->gestureRecognizerShouldBegin(*this)) {
            enter(GestureState::Failed, false);
            return;
        }
        for (const auto& weak : requiredToFail_) {
            auto other = weak.lock();
            if (other && other->inArena && other->state_ == GestureState::Possible) {
                // The state stays Possible while the start is held; only pending_ remembers
                // whether Began or Ended was asked for.
                pending_ = state;
                return;
            }
            // The required recogniser has left Possible without failing, so the condition can't be
            // met in this gesture.
            if (other && other->inArena && other->state_ != GestureState::Failed) {
                enter(GestureState::Failed, false);
                return;
            }
        }
    }
    enter(state, starting);
}

void GestureRecognizer::enter(GestureState state, bool starting)
{
    state_ = state;
    // Keeps this recogniser alive while its actions and the dispatcher run. It must be owned by a
    // shared_ptr, otherwise this call throws.
    auto self = shared_from_this();
    auto& dispatcher = Application::shared().touchDispatcher();
    if (state == GestureState::Failed) {
        dispatcher.recognizerFailed(*this);
        dispatcher.settle();
        return;
    }
    // The dispatcher learns of the recognition before the actions run, and only on the start, not
    // on later changes.
    if (starting)
        dispatcher.recognizerRecognized(*this);
    // By index and with a copy of each action, because an action may call addTarget and make the
    // vector reallocate; one added this way runs in the same pass.
    for (size_t i = 0; i < actions_.size(); ++i) {
        auto action = actions_[i];
        action(*this);
    }
    dispatcher.settle();
}

void GestureRecognizer::completePending()
{
    if (!pending_)
        return;
    GestureState state = *pending_;
    // Cleared before entering, so isPending is already false when the actions and settle run. The
    // delegate is not asked again.
    pending_.reset();
    enter(state, true);
}

void GestureRecognizer::fail()
{
    // A gesture that has begun or finished is left alone. Unlike failPending, this also fails one
    // with no held start.
    if (state_ != GestureState::Possible)
        return;
    pending_.reset();
    enter(GestureState::Failed, false);
}

bool GestureRecognizer::receives(const Touch& touch)
{
    auto delegate = delegate_.lock();
    return !delegate || delegate->shouldReceiveTouch(*this, touch);
}

void GestureRecognizer::failPending()
{
    if (!pending_)
        return;
    pending_.reset();
    enter(GestureState::Failed, false);
}

} // namespace ui
