/*
 * Runs a search's page of further results: a title bar with a text field over a table that is
 * filled page by page. loadResults builds the field and the table and ties the table to a
 * PageLoader, which asks for pages and hands each record to the subclass through the row hooks. A
 * search from the return key or the icon ends in tapSearch, which empties the rows and starts the
 * loader again at the first page. The table callbacks read resultCount() afresh on each call, and
 * with no results they present a single caption row instead.
 */
#include "discover/public/TRMMoreSearchResults.h"

#include "discover/public/TRMSearchFooterCell.h"
#include "discover/public/TRMSearchHeaderView.h"
#include "discover/search/SearchField.h"

#include "core/util/QLLocalizable.h"
#include "uikit/screens/Rows.h"

#include "base/Bundle.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"

TRMMoreSearchResults::TRMMoreSearchResults(Kind kind)
    : kind_(std::move(kind))
{
}

TRMMoreSearchResults::~TRMMoreSearchResults() = default;

void TRMMoreSearchResults::loadResults(ui::ViewController& page)
{
    // `page` and this object are meant to be one object seen through two bases. The cast crosses
    // from the controller side to the results side, so `self` shares the page's ownership and can
    // serve as the delegate and data source.
    const auto self = std::dynamic_pointer_cast<TRMMoreSearchResults>(page.sharedController());
    const std::weak_ptr<TRMMoreSearchResults> weak = self;
    std::shared_ptr<ui::TextField> field;
    auto titleView = discover::makeSearchTitleView(
        {.placeholder = localized(kind_.placeholder),
            .text = searchStr_,
            .leftSpacerWidth = 10,
            .rightViewWidth = 40,
            .iconX = 5,
            .iconIdentifier = kind_.iconIdentifier},
        self,
        [weak] {
            // Held weakly because the page holds the title view and the title view holds this
            // closure: a strong pointer here would be a cycle that keeps the page alive.
            if (auto results = weak.lock())
                results->tapSearch();
        },
        field);
    // The member does not keep the field alive, the title view does; so every use locks it first
    // and copes with its being gone.
    textField_ = field;
    page.navigationItem().setTitleView(titleView);

    table_ = std::make_shared<ui::TableView>(ui::Screen::main().bounds(), ui::TableViewStyle::Plain);
    table_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    registerResultCell(*table_);
    table_->registerClass<TRMSearchFooterCell>(TRMSearchFooterCell::kReuseIdentifier);
    table_->registerHeaderFooter(TRMSearchHeaderView::kReuseIdentifier,
        [](const std::string& id) { return std::make_shared<TRMSearchHeaderView>(id); });
    table_->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table_->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    // No separators under the last row.
    table_->setTableFooterView(std::make_shared<ui::View>());
    page.setView(table_);
    ensureLoader();
    // Attached apart from ensureLoader, since tapSearch and handleReplyForTesting can make the
    // loader while there is no table yet.
    loader_->attach(table_);
}

void TRMMoreSearchResults::ensureLoader()
{
    if (loader_)
        return;
    // The loader counts, clears and appends only through these hooks and so needs no knowledge of
    // the record type. They hold a bare `this`, which relies on the loader, a member owned here,
    // not outliving the object.
    PageLoader::Rows rows{[this] { return static_cast<long>(resultCount()); }, [this] { clearResults(); },
        [this](const base::Json& record) { appendResult(record); }};
    loader_ = std::make_unique<PageLoader>(
        kind_.action,
        [this](long begin) {
            // Built anew for each request, so the title follows pagingText() at that moment.
            // Numbers travel as text: a `begin` of 20 is sent as "20".
            return base::Json{{"title", pagingText()},
                {"app_kind", base::Bundle::main().infoString("app_kind")}, {"begin", std::to_string(begin)},
                {"plen", std::to_string(kPageLength)}};
        },
        "", std::move(rows),
        // The page has its own row for no results; a refused page tells the member nothing, the footer
        // stays ready for another pull.
        PageLoader::Options{.showsPlaceholder = false,
            .usesHeader = false,
            .backFooter = true,
            .failureCaptionState = std::nullopt,
            .listKey = kind_.listKey});
}

// Until the first search made on this page, further pages go on with the text the page was opened
// with, whatever is typed meanwhile. Opened with "cat" and edited to "dog", the next page still
// asks for "cat"; after tapSearch it asks for "dog".
std::string TRMMoreSearchResults::pagingText() const
{
    if (pagesByField_)
        if (auto field = textField_.lock())
            return field->text();
    return searchStr_;
}

void TRMMoreSearchResults::hideKeyboard()
{
    if (auto field = textField_.lock())
        field->resignFirstResponder(true);
}

void TRMMoreSearchResults::tapSearch()
{
    // Emptied and reloaded before the field is looked at, so a search with an empty field still
    // clears the old rows. numberOfSectionsInTableView then gives 0 and the table shows neither
    // header nor caption.
    clearResults();
    if (table_)
        table_->reloadData();
    auto field = textField_.lock();
    if (!field || field->text().empty())
        return;
    ensureLoader();
    // Set before the refresh, whose request reads pagingText().
    pagesByField_ = true;
    // The first page of the new text, whatever the footer was doing.
    loader_->refresh();
    hideKeyboard();
}

bool TRMMoreSearchResults::textFieldShouldReturn(ui::TextField&)
{
    tapSearch();
    return true;
}

void TRMMoreSearchResults::scrollViewWillBeginDragging(ui::ScrollView&)
{
    hideKeyboard();
}

void TRMMoreSearchResults::handleReplyForTesting(const base::Json& reply)
{
    ensureLoader();
    loader_->handleReplyForTesting(reply, false);
}

// Tells a result from the caption row that stands in for none: with a count of 0, row 0 is not
// below it and gives false. The height, cell and selection callbacks ask here before they index
// the results.
bool TRMMoreSearchResults::isResultRow(const ui::IndexPath& indexPath) const
{
    return indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < resultCount();
}

long TRMMoreSearchResults::numberOfSectionsInTableView(ui::TableView&)
{
    auto field = textField_.lock();
    return field && !field->text().empty() ? 1 : 0;
}

long TRMMoreSearchResults::numberOfRowsInSection(ui::TableView&, long)
{
    // No results still make one row, the caption; cellForRowAtIndexPath and
    // heightForRowAtIndexPath recognise it by isResultRow.
    const size_t count = resultCount();
    return count == 0 ? 1 : static_cast<long>(count);
}

double TRMMoreSearchResults::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    return isResultRow(indexPath) ? resultHeight(static_cast<size_t>(indexPath.row))
                                  : TRMSearchFooterCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> TRMMoreSearchResults::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    if (isResultRow(indexPath)) {
        auto field = textField_.lock();
        // The marked word is what the field holds when the row is made, not what was last
        // searched; an empty or vanished field falls back to the opening text.
        const std::string word = field && !field->text().empty() ? field->text() : searchStr_;
        if (auto cell = resultCell(tableView, indexPath, word))
            return cell;
    } else if (auto cell
        = dequeue<TRMSearchFooterCell>(tableView, TRMSearchFooterCell::kReuseIdentifier, indexPath)) {
        cell->setTitle(localized("暂无相关内容"));
        return cell;
    }
    // Reached when either branch got no cell, so that the table is handed a plain one.
    return dequeue<ui::TableViewCell>(tableView, "KRTableViewCell", indexPath);
}

double TRMMoreSearchResults::heightForHeaderInSection(ui::TableView&, long)
{
    return TRMSearchHeaderView::kHeight;
}

std::shared_ptr<ui::View> TRMMoreSearchResults::viewForHeaderInSection(ui::TableView& tableView, long)
{
    auto header = dequeueHeaderFooter<TRMSearchHeaderView>(tableView, TRMSearchHeaderView::kReuseIdentifier);
    header->setTitle(localized(kind_.sectionTitle));
    return header;
}

void TRMMoreSearchResults::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (!isResultRow(indexPath))
        return;
    openResult(indexPath);
    hideKeyboard();
}
