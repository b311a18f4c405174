/*
 * Places a channel row's two counts on one line, once when the row is configured and again after
 * each base layout, so the base class's own placing does not last.
 */
#include "social/personal/FollowedChannelCell.h"

#include <algorithm>

namespace {

constexpr double kCountsY = 38;

} // namespace

std::shared_ptr<FollowedChannelCell> FollowedChannelCell::make(const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<FollowedChannelCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->initSubviews();
    return cell;
}

void FollowedChannelCell::configure(const FocusChannelRow& row)
{
    KRFocusTableCell::configure(row);
    // The counts follow their texts only, not the row's width: placed now, and again by each layout.
    placeCounts();
}

void FollowedChannelCell::layoutSubviews()
{
    ShequPindaoTableCell::layoutSubviews();
    // A layout may come before the labels exist.
    if (fansNum())
        placeCounts();
}

void FollowedChannelCell::placeCounts()
{
    auto& fans = *fansNum();
    // A fans text 60 wide ends at 163, putting the topic icon at 173 and its text at 191; one
    // measuring 130 is held to 100.
    const double fansWidth = std::min(fans.sizeThatFits({0, 0}).width, kWidestFansText);
    fansIco()->setFrame({87, kCountsY, 13, 12});
    fans.setFrame({103, kCountsY, fansWidth, 13});
    topicIco()->setFrame({fans.frame().maxX() + 10, kCountsY, 13, 12});
    topicNum()->setFrame({topicIco()->frame().maxX() + 5, kCountsY, 80, 13});
}
