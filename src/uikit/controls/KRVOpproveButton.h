#pragma once

#include "ui/Button.h"

// The certification tag: a button that never shows a pressed look.
class KRVOpproveButton : public ui::Button {
public:
    using ui::Button::Button;

    void setHighlighted(bool highlighted) override;
};
