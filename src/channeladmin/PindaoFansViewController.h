#pragma once

#include "uikit/screens/KRTableViewController.h"

#include <string>

// A channel's managers and fans. A first version: a titled page that keeps the channel its opener sets.
class PindaoFansViewController : public KRTableViewController {
public:
    static constexpr const char* kIdentifier = "PindaoFansViewController";

    explicit PindaoFansViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain)
        : KRTableViewController(style)
    {
    }

    const std::string& kind_id() const { return kindId_; }
    void setKind_id(std::string value) { kindId_ = std::move(value); }

    void viewDidLoad() override;

private:
    std::string kindId_;
};
