#pragma once

#include "ui/Touch.h"

#include <memory>
#include <type_traits>

namespace ui {

// Something that can take touches and be first responder. Unhandled touches travel along the chain
// of next responders (view → its controller or superview → window → application's end).
class Responder : public std::enable_shared_from_this<Responder> {
public:
    virtual ~Responder() = default;

    // This object as a shared T: its own class (or a base) by a plain cast, an interface it
    // implements by a checked one (null when it does not).
    template <class T> std::shared_ptr<T> sharedAs()
    {
        if constexpr (std::is_base_of_v<Responder, T>)
            return std::static_pointer_cast<T>(shared_from_this());
        else
            return std::dynamic_pointer_cast<T>(shared_from_this());
    }

    // The chain's next link; a set override wins over the natural one.
    virtual std::shared_ptr<Responder> nextResponder() const;
    void setNextResponderOverride(std::weak_ptr<Responder> next) { nextOverride_ = std::move(next); }

    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    bool becomeFirstResponder();
    // `force` resigns even a responder that refuses.
    bool resignFirstResponder(bool force = false);
    bool isFirstResponder() const;
    static std::shared_ptr<Responder> currentFirstResponder();

protected:
    virtual std::shared_ptr<Responder> naturalNextResponder() const { return nullptr; }
    virtual void didBecomeFirstResponder() { }
    virtual void didResignFirstResponder() { }
    // Text inputs take the keyboard; moving focus between two of them keeps it up.
    virtual bool usesKeyboard() const { return false; }

private:
    std::weak_ptr<Responder> nextOverride_;
};

} // namespace ui
