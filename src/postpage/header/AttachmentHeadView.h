#pragma once

#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/TableViewHeaderFooterView.h"

#include <memory>
#include <string>

// The section header of the attachment lists: one arrow button across the whole header, its title
// the section's name.
// kept-uncalled: the section header of the attachment lists, built whole; no list has sections yet
class AttachmentHeadView : public ui::TableViewHeaderFooterView {
public:
    static constexpr const char* kReuseIdentifier = "AttachmentHeadView";

    explicit AttachmentHeadView(std::string reuseIdentifier = kReuseIdentifier);

    // A header the table keeps for reuse, or a new one.
    static std::shared_ptr<AttachmentHeadView> headerViewWithTableView(ui::TableView& tableView);

    std::shared_ptr<ui::Button> nameView() const { return nameView_.lock(); }

    void layoutSubviews() override;

private:
    // The content view owns the button.
    std::weak_ptr<ui::Button> nameView_;
};
