#pragma once

#include "account/change/UpdateValidTableViewCell.h"
#include "ui/TableViewController.h"

#include <memory>
#include <string>

// Changes the bound phone with an SMS code (the code row hidden where the community asks for none).
// kept-uncalled: the phone change page, built whole; no page of the client opens it
class UpdatePhoneTableViewController : public ui::TableViewController, public UpdatePhoneDelegate {
public:
    // `phone`: the bound phone; `openerTable`: the opener's table, reloaded after a change.
    explicit UpdatePhoneTableViewController(std::string phone, std::weak_ptr<ui::TableView> openerTable = {});

    const std::string& phone() const { return phone_; }

    void viewDidLoad() override;
    void getValidateCode() override;
    void requestAuthCode(const std::string& phone);
    void clickSave();
    void updatePhone(const std::string& phone, const std::string& validaCode);
    void back();

    std::shared_ptr<ui::TextField> phoneField();
    std::shared_ptr<ui::TextField> codeField();

    long numberOfRowsInSection(ui::TableView&, long) override { return 2; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView&, long) override { return 5; }

private:
    bool isOpenValidateCode_ = false;
    std::string phone_;
    std::weak_ptr<ui::TableView> openerTable_;
};
