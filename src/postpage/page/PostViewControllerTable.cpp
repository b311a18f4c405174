// The page's table: the share row in section 0, the reply list's rows in section 1, and the pull-down
// header that loads the post again.
#include "postpage/page/PostViewController.h"
#include "postpage/page/PostPageTable.h"

#include "uikit/refresh/RefreshControls.h"

#include "kits/RefreshControl.h"

#include <memory>

namespace {

// Height of the header above the replies; section 0 gets kNoHeight instead.
constexpr double kSectionHeaderHeight = 35;
constexpr double kNoHeight = 0.01;

} // namespace

void PostViewController::setUpRefresh()
{
    // The refresh callback holds the page weakly, so the table's header does not keep the page
    // alive; a pull after the page is gone does nothing.
    std::weak_ptr<PostViewController> weak = self();
    RefreshControls::installPlainHeader(*tableView_, [weak] {
        if (auto page = weak.lock())
            page->requestPostInfo();
    });
    replies_.attach();
}

PostPageTable::PostPageTable(PostPageHost& host, PostSharing& sharing, PostReplyList& replies, PostReplyBox& box)
    : host_(host)
    , sharing_(sharing)
    , replies_(replies)
    , box_(box)
{
}

// Builds an aliasing shared_ptr: it points at this part but counts ownership on the page's control
// block, so releasing it never deletes the part by itself. Both roles, data source and delegate,
// go to this one object.
void PostPageTable::attach(ui::TableView& tableView)
{
    // The part lives as long as its page: the page's reference keeps it.
    std::shared_ptr<PostPageTable> shared(host_.hostController().sharedController(), this);
    tableView.setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(shared));
    tableView.setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(shared));
}

long PostPageTable::numberOfSectionsInTableView(ui::TableView&)
{
    return 2;
}

long PostPageTable::numberOfRowsInSection(ui::TableView&, long section)
{
    // With 12 replies the table has 13 rows: the share row and 12 in section 1. Row indexes
    // restart in each section, so a reply's row needs no offset.
    return section == 0 ? 1 : replies_.rowCount();
}

std::shared_ptr<ui::TableViewCell> PostPageTable::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    if (indexPath.section != 0)
        return replies_.cell(tableView, indexPath);
    return sharing_.cell(tableView);
}

double PostPageTable::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // Must split the sections the same way as cellForRowAtIndexPath, or a row gets the other
    // kind's height.
    if (indexPath.section == 0)
        return sharing_.rowHeight();
    return replies_.rowHeight(indexPath.row);
}

double PostPageTable::heightForHeaderInSection(ui::TableView&, long section)
{
    return section == 1 ? kSectionHeaderHeight : kNoHeight;
}

double PostPageTable::heightForFooterInSection(ui::TableView&, long section)
{
    // Asked of the reply list on each call, so the height can follow the footer that
    // sectionFooter() returns.
    return section == 1 ? replies_.footerHeight() : kNoHeight;
}

std::shared_ptr<ui::View> PostPageTable::viewForHeaderInSection(ui::TableView&, long section)
{
    // Section 0 has no header view, which matches its kNoHeight.
    return section == 1 ? replies_.sectionHeader() : nullptr;
}

std::shared_ptr<ui::View> PostPageTable::viewForFooterInSection(ui::TableView&, long section)
{
    return section == 1 ? replies_.sectionFooter() : nullptr;
}

void PostPageTable::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // Taps on the share row end here without effect.
    if (indexPath.section == 1)
        replies_.rowSelected(indexPath.row);
}

void PostPageTable::scrollViewWillBeginDragging(ui::ScrollView&)
{
    box_.resignInput();
}
