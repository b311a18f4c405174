#pragma once

#include "uikit/controls/KRFocusTableCell.h"

#include <memory>
#include <string>

// A row of the personal page's follows tab: the community's channel row with the counts on one line
// under the name, the fans text at most kWidestFansText wide and today's posts after it. The row places
// the counts itself, the same whether it is new or shown again for another channel.
class FollowedChannelCell : public ShequPindaoTableCell {
public:
    static constexpr const char* kReuseIdentifier = "FollowedChannelCell";
    // The fans text never grows wider, however large the count.
    static constexpr double kWidestFansText = 100;

    using ShequPindaoTableCell::ShequPindaoTableCell;
    static std::shared_ptr<FollowedChannelCell> make(const std::string& reuseIdentifier = kReuseIdentifier);

    void configure(const FocusChannelRow& row);
    void layoutSubviews() override;

private:
    void placeCounts();
};
