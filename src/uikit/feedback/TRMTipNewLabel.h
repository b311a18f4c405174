#pragma once

#include "ui/Label.h"

#include <cstdint>

// The message centre's count badge: 15 wide up to 9, 20 wide from 10, "..." from 100.
class TRMTipNewLabel : public ui::Label {
public:
    explicit TRMTipNewLabel(ui::Rect frame = {});
    int32_t num() const { return num_; }
    void setNum(int32_t num);

private:
    int32_t num_ = 0;
};
