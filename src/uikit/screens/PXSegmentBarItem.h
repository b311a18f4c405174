#pragma once

#include "ui/CollectionViewCell.h"
#include "ui/Label.h"

#include <memory>
#include <string>

// What a title cell shows: its page's title, whether the red dot shows beside it, and its page's
// badge ("" for none).
struct SegmentItem {
    std::string title;
    bool dot = false;
    std::string badge;
};

// A title cell of the slide segment container's title bar, with a red dot beside the title and the
// badge of its page's bar item.
class PXSegmentBarItem : public ui::CollectionViewCell {
public:
    static ui::Color normalTitleColor() { return ui::Color::rgb(110, 114, 121); }
    static constexpr double kBadgeHeight = 16;

    PXSegmentBarItem();
    std::shared_ptr<ui::Label> titleLabel();
    std::shared_ptr<ui::Label> redLabel();
    // A count beside the title (its identifier "segment-badge"); hidden while empty.
    std::shared_ptr<ui::Label> badgeLabel();
    void setBadgeValue(const std::string& value);

    void configure(const SegmentItem& item);

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> redLabel_;
    std::shared_ptr<ui::Label> badgeLabel_;
};
