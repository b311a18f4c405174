#pragma once

#include "models/posts/HNPDynamicCellModel.h"

#include "uikit/refresh/PagedRows.h"
#include "uikit/screens/KRTableViewController.h"

#include "base/Json.h"

#include <string>

// One record received, as the service sent it, with the model its row shows.
struct ReceivedRecord {
    base::Json record;
    HNPDynamicCellModel model;
};

// What the member's posts received from others, ten a page: the praises or the comments. Opening
// it clears that list's unread count; a tap on a row opens the post concerned.
class ReceivedListViewController : public KRTableViewController, public PagedRows<ReceivedRecord> {
public:
    static constexpr long kPageLength = 10;

    enum class Kind { Praises, Comments };

    explicit ReceivedListViewController(Kind kind);

    Kind kind() const { return kind_; }

    void viewDidLoad() override;

    long numberOfRowsInSection(ui::TableView&, long) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

protected:
    Paging paging() override;

private:
    Kind kind_;
};

// The praises the member's posts received.
class LKDMyPraiseListViewController : public ReceivedListViewController {
public:
    LKDMyPraiseListViewController()
        : ReceivedListViewController(Kind::Praises)
    {
    }
};

// The comments the member's posts received.
class LKDMyCommentListViewController : public ReceivedListViewController {
public:
    LKDMyCommentListViewController()
        : ReceivedListViewController(Kind::Comments)
    {
    }
};
