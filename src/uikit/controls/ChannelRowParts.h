#pragma once

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>

// The picture, name, counts and description every channel row starts with, styled alike so the
// follow lists and the channel list read as one family. Each row lays them out itself.
struct ChannelRowParts {
    std::shared_ptr<ui::ImageView> headImageView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::ImageView> fansIco;
    std::shared_ptr<ui::Label> fansNum;
    std::shared_ptr<ui::ImageView> topicIco;
    std::shared_ptr<ui::Label> topicNum;
    std::shared_ptr<ui::Label> content;

    // Adds them to `into` in that order; the row adds its own views after them.
    static ChannelRowParts addTo(const std::shared_ptr<ui::View>& into);

    // The fan and topic counts, each after its icon, from (x, y): every piece 8 points after the one
    // before, a count `countWidth` wide, or as wide as its number when that is wider (a count of
    // thousands stays whole).
    void layCounts(double x, double y, double countWidth) const;
};
