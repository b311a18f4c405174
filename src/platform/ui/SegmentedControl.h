#pragma once

#include "gfx/Font.h"
#include "ui/Control.h"

#include <string>
#include <vector>

namespace ui {

// Equal-width segments with titles, one selected (or none: -1). A tap on another enabled segment
// selects it and sends ValueChanged; a momentary control lights the segment only while touched.
class SegmentedControl : public Control {
public:
    static constexpr long kNoSegment = -1;

    explicit SegmentedControl(const std::vector<std::string>& titles = {}, Rect frame = {});

    long numberOfSegments() const { return static_cast<long>(segments_.size()); }
    void insertSegment(const std::string& title, long index, bool animated = false);
    void removeSegment(long index, bool animated = false);
    void removeAllSegments();
    std::string titleForSegmentAtIndex(long index) const;
    void setTitle(const std::string& title, long index);
    void setEnabled(bool enabled, long index);
    bool isEnabledForSegmentAtIndex(long index) const;
    using Control::setEnabled;

    long selectedSegmentIndex() const { return selected_; }
    // From code: nothing is sent. An index out of range selects none.
    void setSelectedSegmentIndex(long index);
    bool momentary = false;
    gfx::Font font = gfx::Font::systemFont(13);

    // The segment under a point of the bounds, or kNoSegment.
    long segmentAtPoint(Point point) const;
    Rect rectForSegment(long index) const;

    Size sizeThatFits(Size size) const override;
    void touchesEnded(const Touch& touch) override;
    void drawRect(gfx::Painter& painter, const Rect& rect) override;

private:
    struct Segment {
        std::string title;
        bool enabled = true;
    };
    std::vector<Segment> segments_;
    long selected_ = kNoSegment;
};

} // namespace ui
