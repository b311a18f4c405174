#pragma once

#include "ui/Label.h"

#include <cstdint>

// A red round count badge, capped at 99, hidden below 1; it widens with its text.
class TipLabel : public ui::Label {
public:
    TipLabel();
    int32_t num() const { return num_; }
    void setNum(int32_t num);

private:
    int32_t num_ = 0;
};
