#pragma once

#include "gfx/Color.h"
#include "gfx/Path.h"
#include "ui/View.h"

#include <memory>
#include <vector>

// The drawing canvas: finger strokes in a pen colour and width, with undo, redo and clear. Each
// canvas keeps its own drawing.
class DrawPad : public ui::View {
public:
    static constexpr int kColorCount = 8;
    static constexpr int kWidthCount = 22;

    // A finished stroke: its points in canvas coordinates, the pen it was drawn with, and the path
    // the points make (built once, so a redraw allocates nothing).
    struct Stroke {
        std::vector<ui::Point> points;
        int colorIndex = 0;
        int widthIndex = 0;
        gfx::Path path;
    };

    explicit DrawPad(ui::Rect frame = {});
    static std::shared_ptr<DrawPad> make(ui::Rect frame);

    // The pen colours by index; an index outside the table gives the nearest end.
    static gfx::Color colorAt(int colorIndex);
    // The pen width in points of a width index.
    static double widthAt(int widthIndex);

    // A colour index, 0 to 7.
    void setLineColor(int colorIndex);
    // A width index, 0 to 21: the pen draws index + 1 points wide.
    void setlineWidth(int widthIndex);
    int lineColor() const { return colorIndex_; }
    int lineWidth() const { return widthIndex_; }

    // Undo: the last finished stroke moves onto the redo stack.
    void revocation();
    // Redo: the last undone stroke comes back at the end, after any drawn since.
    void refrom();
    // Empties the strokes, the redo stack and the stroke being drawn; the pen and background stay.
    void clear();
    // Appends a point to the stroke being drawn.
    void addPA(ui::Point point);
    // Ends the stroke being drawn with the current pen (an empty stroke when it has no points).
    void addLA();

    // The finished strokes in drawing order, the undone ones (last undone last), and the points of
    // the stroke being drawn.
    const std::vector<Stroke>& strokes() const { return strokes_; }
    const std::vector<Stroke>& undoneStrokes() const { return redo_; }
    const std::vector<ui::Point>& currentStroke() const { return current_.points; }

    void touchesBegan(const ui::Touch& touch) override;
    void touchesMoved(const ui::Touch& touch) override;
    void touchesEnded(const ui::Touch& touch) override;
    void touchesCancelled(const ui::Touch& touch) override;

    void drawRect(gfx::Painter& painter, const ui::Rect& rect) override;

private:
    static void strokeOne(gfx::Painter& painter, const gfx::Path& path, int colorIndex, int widthIndex);

    std::vector<Stroke> strokes_;
    std::vector<Stroke> redo_;
    Stroke current_;
    int colorIndex_ = 0;
    int widthIndex_ = 0;
};
