#pragma once

#include "social/PersonageActions.h"
#include "social/friends/MemberRecords.h"
#include "uikit/refresh/PagedRows.h"
#include "uikit/screens/KRTableViewController.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

#include <memory>
#include <optional>
#include <string>

// A member found: the head, the name and when last online.
class SearchUserCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SearchUserCell";
    static constexpr double kHeight = 60;

    explicit SearchUserCell(std::string reuseIdentifier = kReuseIdentifier);
    static void registerIn(ui::TableView& table);

    void configure(const members::SearchedUser& user);

    const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& lastTimeLabel() const { return lastTimeLabel_; }

private:
    std::shared_ptr<ui::ImageView> imgView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> lastTimeLabel_;
};

// Finds members by a keyword, 20 a page. A tap opens the member's page; opened for a channel
// (`kind_id2`), a tap asks whether to make the member a manager of it, then opens its fans.
class SearchUserViewController : public KRTableViewController, public PagedRows<members::SearchedUser> {
public:
    static constexpr long kPageLength = 20;
    static constexpr double kSearchBarHeight = 44;

    // `kindId2`: the channel whose manager a tap picks; empty: a tap opens the member's page.
    explicit SearchUserViewController(std::string kindId2 = {});

    const std::string& kind_id2() const { return kindId2_; }

    void viewDidLoad() override;
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // A new search for the field's text: the results start over.
    void searchBarSearchButtonClicked();
    // The next page for the field's text (the footer's action).
    void requestUsers();
    // Makes the member of `record` a manager of the channel and, once the service answered, opens the
    // channel's fans.
    void confirmManager(const members::SearchedUser& record);
    // Pushes the fans page of channel `kindId`; the page, or none.
    std::shared_ptr<ui::ViewController> intoFan(const std::string& kindId);
    void intoUserPage(const std::string& uid);

    const std::shared_ptr<ui::TextField>& searchBar() const { return searchBar_; }
    // The record of the last tapped row.
    const std::optional<members::SearchedUser>& data2() const { return data2_; }

private:
    Paging paging() override;
    // After a reply: the "nothing here" background while an answered search found nobody.
    void showFindings(bool answered);

    std::string kindId2_;
    std::shared_ptr<ui::TextField> searchBar_;
    std::optional<members::SearchedUser> data2_;
};
