#pragma once

#include "uikit/refresh/PagedRows.h"

#include "base/Json.h"
#include "ui/TableViewController.h"

#include <memory>
#include <string>
#include <vector>

// One praise of a post as the praiser list shows it.
struct PraisePerson {
    long long uid = 0;
    std::string name;
    std::string title;
    long long praiseTime = 0; // Unix seconds
    long long imgId = 0;

    static PraisePerson fromJson(const base::Json& item);
};

// The members who praised one post, fifteen a page in the service's order, as visitor rows; a row
// opens the member's personal page. Keeps no cache.
class PraisePersonTableVC : public ui::TableViewController, public PagedRows<PraisePerson> {
public:
    static constexpr double kRowHeight = 70;

    // The praisers of `postId`.
    explicit PraisePersonTableVC(std::string postId);

    const std::string& postId() const { return postId_; }

    void viewDidLoad() override;
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    Paging paging() override;

    std::string postId_;
};
