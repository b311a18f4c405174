#pragma once

#include "channels/lists/ChannelFollowList.h"

#include "gfx/AttributedString.h"

#include <memory>
#include <string>

// The channels near the member's last known place, each with its distance and address: a page of the
// community pager.
class NearHotPindaoTableVC : public ChannelFollowList {
public:
    static constexpr const char* kReuseIdentifier = "NearHotPindaoTableCell";
    static constexpr double kRowHeight = 90;

    NearHotPindaoTableVC();

    // "200m  X": the friendly distance in the darker colour, two spaces, the address.
    static gfx::AttributedString distanceText(const Pindao& channel);

    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    ui::Color listBackgroundColor() const override { return ui::Color::rgb(243, 245, 246); }
    void registerRows(ui::TableView& table) override;
};
