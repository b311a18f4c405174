#pragma once

#include "ui/Label.h"

#include <cstdint>

// The member's grade, "LV" and the number, on the colour of its band.
class TRMGradeLabel : public ui::Label {
public:
    explicit TRMGradeLabel(ui::Rect frame = {});
    int32_t grade() const { return grade_; }
    // Outside 0…18 (and -1, which hides the badge) the colours stay as they were.
    void setGrade(int32_t grade);

private:
    int32_t grade_ = 0;
};
