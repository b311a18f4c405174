#pragma once

#include "models/channels/PindaoSetting.h"

#include "uikit/screens/KRTableViewController.h"

#include "ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PindaoSettingTableVC;

// A posting rule: its title over its description, checked when it is the chosen one.
class PindaoSettingCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "Cell";

    explicit PindaoSettingCell(std::string reuseIdentifier = kReuseIdentifier);

    void configure(const PindaoSetting& rule);
};

class PindaoSettingDelegate {
public:
    virtual ~PindaoSettingDelegate() = default;
    virtual void pindaoSettingTableVC(PindaoSettingTableVC& screen, const std::string& title, int32_t value)
        = 0;
};

// The posting rules of a new channel, one of which may be chosen; "确定" hands the choice back.
class PindaoSettingTableVC : public KRTableViewController {
public:
    // "确定" tells `delegate` the choice.
    explicit PindaoSettingTableVC(std::weak_ptr<PindaoSettingDelegate> delegate = {});

    const std::vector<PindaoSetting>& rules() const { return dataList; }

    void viewDidLoad() override;
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void clickedOK();

private:
    std::weak_ptr<PindaoSettingDelegate> delegate_;
    std::vector<PindaoSetting> dataList;
    int32_t settingValue_ = 0;
    std::string settingTitle_;
    std::optional<ui::IndexPath> preIndexPath_;
};
