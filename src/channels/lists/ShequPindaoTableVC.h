#pragma once

#include "channels/lists/ChannelFollowList.h"

#include <memory>
#include <string>

// The community's newest channels as the service ranks them for the member's last known place: a page
// of the community pager, or pushed by the older channels page.
class ShequPindaoTableVC : public ChannelFollowList {
public:
    static constexpr const char* kReuseIdentifier = "ShequPindaoTableCell";

    ShequPindaoTableVC();

    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    ui::Color listBackgroundColor() const override { return ui::Color::rgb(247, 248, 248); }
    void registerRows(ui::TableView& table) override;
};
