#pragma once

#include "ui/View.h"

#include <memory>

// The drawing canvas: finger strokes in a pen colour and width, with undo, redo and clear. Each
// canvas keeps its own drawing.
class DrawPad : public ui::View {
public:
    explicit DrawPad(ui::Rect frame = {});
    static std::shared_ptr<DrawPad> make(ui::Rect frame);

    // A colour index, 0 to 7.
    void setLineColor(int colorIndex);
    // A width index, 0 to 21: the pen draws index + 1 points wide.
    void setlineWidth(int widthIndex);
    void revocation();
    void refrom();
    void clear();
    void addPA(ui::Point point);
    void addLA();
};
