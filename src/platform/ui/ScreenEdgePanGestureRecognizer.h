#pragma once

#include "ui/PanGestureRecognizer.h"

namespace ui {

enum RectEdge : unsigned { EdgeNone = 0, EdgeTop = 1, EdgeLeft = 2, EdgeBottom = 4, EdgeRight = 8 };

// A pan that starts within a few points of the given edges of the window.
class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
public:
    static constexpr double kEdgeWidth = 20;

    using PanGestureRecognizer::PanGestureRecognizer;
    unsigned edges = EdgeLeft;

protected:
    bool acceptsStart(const Touch& touch) const override;
};

} // namespace ui
