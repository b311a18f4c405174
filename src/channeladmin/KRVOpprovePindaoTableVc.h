#pragma once

#include "uikit/screens/KRTableViewController.h"

#include <string>

// The certification channel home. A first version: a titled page with what its openers set.
class KRVOpprovePindaoTableVc : public KRTableViewController {
public:
    explicit KRVOpprovePindaoTableVc(ui::TableViewStyle style = ui::TableViewStyle::Plain)
        : KRTableViewController(style)
    {
    }

    const std::string& kind_id() const { return kindId_; }
    void setKind_id(std::string value) { kindId_ = std::move(value); }
    const std::string& channelName() const { return channelName_; }
    void setChannelName(std::string value) { channelName_ = std::move(value); }

    void viewDidLoad() override;

private:
    std::string kindId_;
    std::string channelName_;
};
