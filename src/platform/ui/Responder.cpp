/*
 * Passes unhandled touches along the responder chain and keeps the process's one first responder
 * in a weak pointer, so having focus keeps no object alive. Taking focus asks the old holder
 * first, then empties the slot and tells the old holder, and only then fills the slot and tells
 * the new one.
 */
#include "ui/Responder.h"

#include "ui/Keyboard.h"

#include "base/Singleton.h"

namespace ui {

namespace {

struct FirstResponder {
    std::weak_ptr<Responder> current;
};

std::weak_ptr<Responder>& firstResponder()
{
    return base::Singleton<FirstResponder>::instance().current;
}

} // namespace

std::shared_ptr<Responder> Responder::nextResponder() const
{
    if (auto next = nextOverride_.lock())
        return next;
    return naturalNextResponder();
}

void Responder::touchesBegan(const Touch& touch)
{
    if (auto next = nextResponder())
        next->touchesBegan(touch);
}

void Responder::touchesMoved(const Touch& touch)
{
    if (auto next = nextResponder())
        next->touchesMoved(touch);
}

void Responder::touchesEnded(const Touch& touch)
{
    if (auto next = nextResponder())
        next->touchesEnded(touch);
}

void Responder::touchesCancelled(const Touch& touch)
{
    if (auto next = nextResponder())
        next->touchesCancelled(touch);
}

bool Responder::becomeFirstResponder()
{
    auto old = firstResponder().lock();
    if (old.get() == this)
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (old && !old->canResignFirstResponder())
        return false;
    // Focus moving from one text input to another keeps the keyboard up.
    Keyboard::Handover handover(old && old->usesKeyboard() && usesKeyboard());
    // The slot is empty before the old holder is told, so inside didResignFirstResponder it no
    // longer counts as first.
    if (old) {
        firstResponder().reset();
        old->didResignFirstResponder();
    }
    firstResponder() = weak_from_this();
    didBecomeFirstResponder();
    return true;
}

bool Responder::resignFirstResponder(bool force)
{
    if (!isFirstResponder())
        return true;
    if (!force && !canResignFirstResponder())
        return false;
    // Keeps this object alive through its own callback, even if that drops the last other owner.
    auto keep = weak_from_this().lock();
    firstResponder().reset();
    didResignFirstResponder();
    return true;
}

bool Responder::isFirstResponder() const
{
    return firstResponder().lock().get() == this;
}

std::shared_ptr<Responder> Responder::currentFirstResponder()
{
    return firstResponder().lock();
}

} // namespace ui
