#pragma once

#include "ui/Label.h"
#include "ui/ScrollView.h"

#include <memory>
#include <string>

namespace ui {

// The title and message of an alert, in a box of their own that scrolls when they are taller than
// the room the window leaves: the fields and buttons under them always stay on screen.
class AlertTexts {
public:
    explicit AlertTexts(const gfx::Font& titleFont);

    const std::shared_ptr<ScrollView>& view() const { return box_; }
    Label& title() { return *title_; }
    const Label& title() const { return *title_; }
    Label& message() { return *message_; }
    const Label& message() const { return *message_; }
    bool empty() const { return title_->text().empty() && message_->text().empty(); }

    // The height the texts take in full across a box `width` wide.
    double fullHeight(double width) const;
    // Lays the texts out across `width`, the box placed at `y` and at most `room` tall (never less than
    // a line); returns the box's height.
    double layout(double y, double width, double room);

    // The room around an alert that stays free: it never reaches the window's edges.
    static constexpr double kWindowMargin = 20;
    // The shortest the box gets, whatever the window leaves: a line or two still shows.
    static constexpr double kMinimumHeight = 44;
    static constexpr double kSideInset = 16;

private:
    std::shared_ptr<ScrollView> box_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<Label> message_;
};

} // namespace ui
