#pragma once

#include "me/tab/MyTableViewCell.h"

// The me tab's management row: it always sits at y 158, whatever row the table gives it.
class ManagementCell : public MyTableViewCell {
public:
    using MyTableViewCell::MyTableViewCell;

    void setFrame(const ui::Rect& frame) override;
};
