// The page's table: the share row in section 0, the reply list's rows in section 1, and the pull-down
// header that loads the post again.
#include "postpage/page/PostViewController.h"

#include "uikit/refresh/RefreshControls.h"

#include "kits/RefreshControl.h"

#include <memory>

namespace {

constexpr double kSectionHeaderHeight = 35;
constexpr double kNoHeight = 0.01;

} // namespace

void PostViewController::setUpRefresh()
{
    std::weak_ptr<PostViewController> weak = self();
    RefreshControls::installPlainHeader(*tableView_, [weak] {
        if (auto page = weak.lock())
            page->requestPostInfo();
    });
    replies_.attach();
}

void PostViewController::reverseBtnClick()
{
    toolBarBtnClicked(1);
}

std::shared_ptr<KRPostReplyCellDelegate> PostViewController::repliesRowDelegate()
{
    return std::static_pointer_cast<KRPostReplyCellDelegate>(self());
}

std::shared_ptr<KRPostSubReplyCellDelegate> PostViewController::repliesSubRowDelegate()
{
    return std::static_pointer_cast<KRPostSubReplyCellDelegate>(self());
}

long PostViewController::numberOfSectionsInTableView(ui::TableView&)
{
    return 2;
}

long PostViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    return section == 0 ? 1 : replies_.rowCount();
}

std::shared_ptr<ui::TableViewCell> PostViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    if (indexPath.section != 0)
        return replies_.cell(tableView, indexPath);
    auto cell = std::dynamic_pointer_cast<PostShareTableViewCell>(
        tableView.dequeueReusableCell(PostShareTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = PostShareTableViewCell::make();
    cell->setDelegate(std::static_pointer_cast<PostShareTableViewCellDelegate>(self()));
    cell->setHidden(hideShare_);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    sharing_.prizeCountLabel = cell->prizeCountLabel();
    sharing_.prizeCountBtn = cell->thinkGoodBtn();
    shareCell_ = cell;
    sharing_.showShareView();
    sharing_.applyPraisers();
    return cell;
}

double PostViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (indexPath.section == 0)
        return hideShare_ ? 0.1 : 50;
    return replies_.rowHeight(indexPath.row);
}

double PostViewController::heightForHeaderInSection(ui::TableView&, long section)
{
    return section == 1 ? kSectionHeaderHeight : kNoHeight;
}

double PostViewController::heightForFooterInSection(ui::TableView&, long section)
{
    return section == 1 ? replies_.footerHeight() : kNoHeight;
}

std::shared_ptr<ui::View> PostViewController::viewForHeaderInSection(ui::TableView&, long section)
{
    return section == 1 ? replies_.sectionHeader() : nullptr;
}

std::shared_ptr<ui::View> PostViewController::viewForFooterInSection(ui::TableView&, long section)
{
    return section == 1 ? replies_.sectionFooter() : nullptr;
}
