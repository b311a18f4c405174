/*
 * Shows categories on the left and the chosen category's channels on the right, with this view as
 * data source and delegate of both tables. Choosing a category fills the right table from the
 * cache or, failing that, asks the delegate to load it. Pulling down or up also goes to the
 * delegate, with an offset and the control to stop. The delegate's methods are optional, so each
 * is checked before its call.
 */
#include "channels/tabs/KRPindaoKindView.h"

#include "channels/lists/KRPindaoListCell.h"
#include "channels/tabs/KRPindaoKindCell.h"
#include "uikit/refresh/RefreshControls.h"
#include "uikit/screens/Rows.h"

#include "base/JsonValue.h"
#include "core/store/HNPShequPindaoKindCacher.h"
#include "core/util/QLLocalizable.h"
#include "kits/ProgressHUD.h"

#include <algorithm>

// The tables take weak pointers to the view, which need a shared owner; that is why they are made
// here and not in a constructor.
std::shared_ptr<KRPindaoKindView> KRPindaoKindView::make(ui::Rect frame)
{
    auto view = std::make_shared<KRPindaoKindView>(frame);
    auto makeTable = [&](const ui::Color& background, double rowHeight) {
        auto table = std::make_shared<ui::TableView>(ui::Rect{}, ui::TableViewStyle::Plain);
        table->setDataSource(std::weak_ptr<ui::TableViewDataSource>(view));
        table->setDelegate(std::weak_ptr<ui::TableViewDelegate>(view));
        table->setBackgroundColor(background);
        table->rowHeight = rowHeight;
        table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
        table->setTableFooterView(std::make_shared<ui::View>());
        view->addSubview(table);
        return table;
    };
    view->leftView_ = makeTable(ui::Color::rgb(247, 248, 248), kKindRowHeight);
    view->leftView_->bounces = false;
    view->rightView_ = makeTable(ui::Color::white(1), kChannelRowHeight);
    view->setUpRefresh();
    // The tables start with empty frames, so they are laid out once both exist.
    view->layoutSubviews();
    return view;
}

void KRPindaoKindView::setUpRefresh()
{
    // The controls belong to a table inside this view, so their handlers must not own the view.
    std::weak_ptr<KRPindaoKindView> weak = sharedAs<KRPindaoKindView>();
    // Made here, handed to the loader of the screen that pages the column.
    header_ = RefreshControls::installPlainHeader(*rightView_, [weak] {
        if (auto self = weak.lock())
            self->pullDown();
    });
    footer_ = RefreshControls::installBackFooter(*rightView_, [weak] {
        if (auto self = weak.lock())
            self->pullUp();
    });
}

void KRPindaoKindView::layoutSubviews()
{
    ui::View::layoutSubviews();
    if (!leftView_)
        return;
    const double width = bounds().width();
    const double height = bounds().height();
    leftView_->setFrame({0, 0, kLeftWidth, height});
    // A view narrower than the left column gives the right table zero width, not a negative one.
    rightView_->setFrame({kLeftWidth, 0, std::max(0.0, width - kLeftWidth), height});
}

void KRPindaoKindView::setPindaoKinds(std::vector<std::shared_ptr<Pindao>> kinds)
{
    pindaoKinds_ = std::move(kinds);
    if (pindaoKinds_.empty())
        return;
    leftView_->reloadData();
    leftView_->selectRow({0, 0}, false, ui::TableViewScrollPosition::None);
    // The row was selected by code, not by a tap, so its channels are loaded by an explicit call.
    chooseKind(0);
}

void KRPindaoKindView::reloadRightTable()
{
    if (rightView_)
        rightView_->reloadData();
}

void KRPindaoKindView::chooseKind(long row)
{
    auto loader = delegate();
    // The flag is lowered for the switch and raised again below only if a request is needed.
    if (loader && loader->respondsToSetProperty())
        loader->setProperty(false);
    kits::ProgressHUD::dismiss();
    const auto* kind = rowAt(pindaoKinds_, row);
    if (!kind)
        return;

    requestSign_ = currentKindId_ = (*kind)->kindId;
    // Cleared before the cache is read, so channels of the previous category cannot stay under the
    // new one.
    pindaoLists_.clear();
    const auto cached = HNPShequPindaoKindCacher::sharedManager().queryListByKindId(currentKindId_);
    const base::Json* list = cached ? base::find(*cached, "list") : nullptr;
    if (list && !list->empty()) {
        // The cached first page stands until the member pulls down.
        for (const auto& item : *list)
            if (item.is_object())
                pindaoLists_.push_back(Pindao::getPindaoByJson(item));
        reloadRightTable();
        return;
    }
    kits::ProgressHUD::show();
    if (loader && loader->respondsToSetProperty())
        loader->setProperty(true);
    // The list is empty at this point, so the reload blanks the right table while the request
    // runs.
    reloadRightTable();
    if (loader && loader->respondsToPindaoKindViewIndex())
        loader->pindaoKindView(*this, currentKindId_, 0);
}

void KRPindaoKindView::pullDown()
{
    auto loader = delegate();
    if (!loader || !loader->respondsToPindaoKindViewRefresh()) {
        // With nobody to load, the control is stopped here, or it would keep spinning.
        header_->endRefreshing();
        return;
    }
    if (loader->respondsToSetProperty())
        loader->setProperty(true);
    // Offset 0 asks for the first page again; the header goes along so that the loader can end it.
    loader->pindaoKindView(*this, currentKindId_, 0, header_);
}

void KRPindaoKindView::pullUp()
{
    auto loader = delegate();
    if (!loader || !loader->respondsToPindaoKindViewRefresh()) {
        footer_->endRefreshing();
        return;
    }
    // The number of channels held is the offset of the next page: with 20 shown, the request
    // starts at 20.
    loader->pindaoKindView(*this, currentKindId_, static_cast<long>(pindaoLists_.size()), footer_);
}

long KRPindaoKindView::numberOfRowsInSection(ui::TableView& tableView, long)
{
    if (&tableView == leftView_.get())
        return static_cast<long>(pindaoKinds_.size());
    if (&tableView == rightView_.get())
        return static_cast<long>(pindaoLists_.size());
    return 0;
}

std::shared_ptr<ui::TableViewCell> KRPindaoKindView::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    if (&tableView == leftView_.get()) {
        auto cell = KRPindaoKindCell::cellWithTableView(tableView);
        // The row is looked up with a check, so an index outside the list leaves the cell
        // unconfigured. Names are localized only for display.
        if (const auto* kind = rowAt(pindaoKinds_, indexPath))
            cell->configure({QLLocalizable::localizedString((*kind)->kindName),
                indexPath.section == 0 && indexPath.row == 0});
        return cell;
    }
    auto cell = KRPindaoListCell::cellWithTableView(tableView);
    if (const auto* channel = rowAt(pindaoLists_, indexPath))
        cell->setPd(*channel);
    return cell;
}

double KRPindaoKindView::heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath&)
{
    return &tableView == leftView_.get() ? kKindRowHeight : kChannelRowHeight;
}

void KRPindaoKindView::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    if (&tableView == leftView_.get()) {
        // Tapping the category already chosen runs the whole choice again, from cache or request.
        chooseKind(indexPath.row);
        return;
    }
    const auto* channel = rowAt(pindaoLists_, indexPath);
    if (!channel)
        return;
    auto loader = delegate();
    // The view opens nothing itself; the delegate decides what a chosen channel leads to.
    if (loader && loader->respondsToPindaoKindViewDidSelectedPindao())
        loader->pindaoKindView(*this, *channel);
}
