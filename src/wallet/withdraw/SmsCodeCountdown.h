#pragma once

#include "base/RunLoop.h"
#include "ui/Button.h"

#include <functional>
#include <optional>

// The minute a code button counts down before another code may be asked, on the button's title.
// The page stops it while covered and resumes it when shown again: the time covered counts.
class SmsCodeCountdown {
public:
    // Counts down on `button`, its title already the first of the count; `over` readies the button
    // again when the count runs out. Both live as long as the countdown (the page's own).
    void start(ui::Button& button, std::function<void()> over);
    // The count stops ticking, but its end stays where it was.
    void stop();
    // The button shows the seconds really left and goes on, or is ready again when they ran out.
    void resume();
    bool isCounting() const { return timer_.isValid() || align_.isValid(); }

private:
    void tick();
    void finish();

    ui::Button* button_ = nullptr;
    std::function<void()> over_;
    base::Timer timer_;
    // Brings the ticks back onto whole seconds before the end after the page was covered.
    base::Timer align_;
    // On the main loop's clock, when the count that was started runs out; none when not counting.
    std::optional<double> endsAt_;
};
