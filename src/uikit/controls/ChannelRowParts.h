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
    // Lays the counts out on the line at `y` from `x`: each icon and then its number, as wide as the
    // number needs (26 points at least), so a count of any length shows whole.
    static void placeCounts(ui::View& fansIco, ui::Label& fansNum, ui::View& topicIco, ui::Label& topicNum,
        double x, double y);
};
