#pragma once

#include "ui/TableView.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"

#include <memory>

class PostPageHost;
class PostReplyBox;
class PostReplyList;
class PostSharing;

// The post page's table, as its data source and delegate: the share row in section 0 (the sharing
// part's), the reply list's rows in section 1 with their header and footer. A tap on a reply row
// answers it; a drag puts the reply box's keyboard away.
class PostPageTable : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    PostPageTable(PostPageHost& host, PostSharing& sharing, PostReplyList& replies, PostReplyBox& box);
    PostPageTable(const PostPageTable&) = delete;
    PostPageTable& operator=(const PostPageTable&) = delete;

    // Makes this part the table's data source and delegate.
    void attach(ui::TableView& tableView);

    long numberOfSectionsInTableView(ui::TableView&) override;
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView&, long section) override;
    double heightForFooterInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView&, long section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

private:
    PostPageHost& host_;
    PostSharing& sharing_;
    PostReplyList& replies_;
    PostReplyBox& box_;
};
