#pragma once

#include "social/personal/PersonageTableVC.h"

#include "models/channels/Pindao.h"
#include "uikit/refresh/PagedRows.h"

#include "base/Json.h"
#include "ui/Button.h"

#include <memory>
#include <string>

// The followed-channels tab of a personal page: every channel the member follows, in one reply, never
// cached. Each row's follow button shows and changes the viewer's own record.
class PersonageFocusTableVC : public PersonageTableVC, public PagedRows<std::shared_ptr<Pindao>> {
public:
    explicit PersonageFocusTableVC(std::string userId);

    // The follow button of a row (its tag is the row).
    void focus(ui::Button& button);
    void intoUserPage(const std::string& pindaoId);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    long numberOfRowsInSection(ui::TableView&, long) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    Paging paging() override;
    // The header alone asks; there is no footer and nothing more to page.
    void setUpTopRefresh();
};
