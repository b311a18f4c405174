/*
 * Draws a fixed-size grade badge, grey at first. setGrade writes the number and then picks the
 * colours by range, for example 5 gives "LV5" on the 4 to 7 colour.
 */
#include "uikit/text/TRMGradeLabel.h"

#include "uikit/controls/BadgeStyle.h"

#include <string>

TRMGradeLabel::TRMGradeLabel(ui::Rect frame)
    : ui::Label({frame.origin.x, frame.origin.y, 28, 14})
{
    setBackgroundColor(ui::Color::rgb(159, 160, 160));
    uikit::styleBadge(*this);
}

void TRMGradeLabel::setGrade(int32_t grade)
{
    grade_ = grade;
    setText("LV" + std::to_string(grade));
    // White is set again each time because grade -1 leaves the text colour clear.
    const auto band = [&](int r, int g, int b) {
        setBackgroundColor(ui::Color::rgb(r, g, b));
        setTextColor(ui::Color::white(1));
    };
    // The text is "LV-1" here; clear text on a clear background is what hides it.
    if (grade == -1) {
        setBackgroundColor(ui::Color::clear());
        setTextColor(ui::Color::clear());
    } else if (grade == 0) {
        band(159, 160, 160);
    } else if (grade >= 1 && grade <= 3) {
        band(0, 176, 255);
    } else if (grade >= 4 && grade <= 7) {
        band(57, 144, 255);
    } else if (grade >= 8 && grade <= 12) {
        band(98, 121, 255);
    } else if (grade >= 13 && grade <= 17) {
        band(127, 104, 255);
    } else if (grade == 18) {
        band(134, 69, 255);
    }
}
