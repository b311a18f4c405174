#pragma once

namespace ui {

// Marks the offset changes the wheel makes: observers of a scroll view hearing of one while it lives
// can tell the wheel from a finger or code. Main thread only.
class WheelScrolling {
public:
    WheelScrolling();
    ~WheelScrolling();
    WheelScrolling(const WheelScrolling&) = delete;
    WheelScrolling& operator=(const WheelScrolling&) = delete;

    static bool isActive();

private:
    bool outer_;
};

} // namespace ui
