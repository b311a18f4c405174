#pragma once

#include "ui/Label.h"

// The experience text ("30/120") after the grade bar.
class TRMExpLabel : public ui::Label {
public:
    explicit TRMExpLabel(ui::Rect frame = {});
    static gfx::Font expFont() { return gfx::Font::systemFont(9); }
};
