#pragma once

// A control whose tap sends a request (an order, a payment, a channel) takes no second tap until that
// request is answered: two quick taps would otherwise send two. The tap asks take(); the answer, the
// failure, or a step that sends nothing after all gives it back with release().
class OneTap {
public:
    // True, and the control held, when none of its requests is on its way; false otherwise.
    bool take()
    {
        if (held_)
            return false;
        held_ = true;
        return true;
    }
    void release() { held_ = false; }
    bool held() const { return held_; }

private:
    bool held_ = false;
};
