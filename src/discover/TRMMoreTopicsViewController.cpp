/*
 * Lists topics and pages in more of them through a PageLoader. The loader appends to, counts and
 * clears topicsArray_, the same array the table callbacks read, so rows and paging offsets stay in
 * step. Requests start out using the opener's searchStr_; a search from the field empties the
 * array, switches later requests to the field's text and refreshes. The field also decides whether
 * the table shows a section at all.
 */
#include "discover/TRMMoreTopicsViewController.h"

#include "discover/SearchField.h"
#include "discover/public/TRMKeywordLabel.h"
#include "discover/public/TRMSearchFooterCell.h"
#include "discover/public/TRMSearchHeaderView.h"
#include "discover/public/TRMSearchTopicCell.h"

#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "web/routes/KRPostJumpTool.h"

#include "base/Bundle.h"
#include "ui/NavigationItem.h"

TRMMoreTopicsViewController::TRMMoreTopicsViewController()
    : KRTableViewController(ui::TableViewStyle::Plain)
{
    hidesBottomBarWhenPushed = true;
}

void TRMMoreTopicsViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    setUpNav();
    setUpTable();
    // No separators under the last row.
    tableView()->setTableFooterView(std::make_shared<ui::View>());
    // The loader is attached after the table's cells are registered and the search field exists,
    // since the row callbacks use both.
    ensureLoader();
    loader_->attach(tableView());
}

void TRMMoreTopicsViewController::setUpNav()
{
    // The search action holds the page weakly: it goes into a title view that the page's own
    // navigation item keeps, and a strong hold there could keep the page alive for good.
    std::weak_ptr<TRMMoreTopicsViewController> weak
        = std::static_pointer_cast<TRMMoreTopicsViewController>(sharedController());
    std::shared_ptr<ui::TextField> field;
    auto titleView = discover::makeSearchTitleView(
        {.placeholder = localized(" 🔍请输入话题关键字"),
            .text = searchStr_,
            .leftSpacerWidth = 10,
            .rightViewWidth = 40,
            .iconX = 5,
            .iconIdentifier = "search-topics"},
        std::dynamic_pointer_cast<ui::TextFieldDelegate>(sharedController()),
        [weak] {
            if (auto self = weak.lock())
                self->tapSearch();
        },
        field);
    // Only a weak reference is kept, as the title view holds the field on screen. Each use
    // therefore locks it and copes with a field that is absent, as before viewDidLoad.
    textField_ = field;
    navigationItem().setTitleView(titleView);
}

void TRMMoreTopicsViewController::setUpTable()
{
    auto table = tableView();
    table->registerClass<TRMSearchTopicCell>(TRMSearchTopicCell::kReuseIdentifier);
    table->registerClass<TRMSearchFooterCell>(TRMSearchFooterCell::kReuseIdentifier);
    table->registerHeaderFooter(TRMSearchHeaderView::kReuseIdentifier,
        [](const std::string& id) { return std::make_shared<TRMSearchHeaderView>(id); });
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table->setBackgroundColor(ui::Color::rgb(230, 230, 230));
}

// Creates the loader on first need, so a search or a reply handled before the view loads works
// too; later calls keep the existing one and its paging state.
void TRMMoreTopicsViewController::ensureLoader()
{
    if (loader_)
        return;
    // These callbacks capture the page bare. That holds because the page owns the loader, and
    // loader_ is declared last, so it is destroyed before the array and the field they read.
    PageLoader::Rows rows{[this] { return static_cast<long>(topicsArray_.size()); },
        [this] { topicsArray_.clear(); },
        [this](const base::Json& item) { topicsArray_.push_back(TRMSearchTopicModel::modelWithDic(item)); }};
    loader_ = std::make_unique<PageLoader>(
        ApiUrl::searchAllTopicsStr(),
        [this](long begin) {
            // Built anew for each request, so the text is the one in force at that moment. A
            // request from row 20 carries begin "20" and plen "10", both as strings.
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
            .listKey = "post_list"});
}

std::string TRMMoreTopicsViewController::pagingText() const
{
    // Until a search is made from the field, what is typed there does not affect paging, so the
    // opener's results are continued with the text that found them. If the field is gone,
    // searchStr_ serves as well.
    if (pagesByField_)
        if (auto field = textField_.lock())
            return field->text();
    return searchStr_;
}

void TRMMoreTopicsViewController::hideKeyboard()
{
    if (auto field = textField_.lock())
        field->resignFirstResponder(true);
}

void TRMMoreTopicsViewController::tapSearch()
{
    // The old rows go before the field is checked, so a search with an empty field leaves a blank
    // table and sends no request.
    topicsArray_.clear();
    if (isViewLoaded())
        tableView()->reloadData();
    auto field = textField_.lock();
    if (!field || field->text().empty())
        return;
    ensureLoader();
    // Set before the refresh, because the request takes its text from pagingText, which would
    // otherwise still give searchStr_.
    pagesByField_ = true;
    // The first page of the new text, whatever the footer was doing.
    loader_->refresh();
    hideKeyboard();
}

bool TRMMoreTopicsViewController::textFieldShouldReturn(ui::TextField&)
{
    tapSearch();
    return true;
}

void TRMMoreTopicsViewController::scrollViewWillBeginDragging(ui::ScrollView&)
{
    hideKeyboard();
}

void TRMMoreTopicsViewController::handleReplyForTesting(const base::Json& reply)
{
    ensureLoader();
    loader_->handleReplyForTesting(reply, false);
}

long TRMMoreTopicsViewController::numberOfSectionsInTableView(ui::TableView&)
{
    auto field = textField_.lock();
    // With an empty or absent field there is no section, hence no header, no topics and no row for
    // missing results, even when topicsArray_ holds rows.
    return field && !field->text().empty() ? 1 : 0;
}

long TRMMoreTopicsViewController::numberOfRowsInSection(ui::TableView&, long)
{
    // An empty array still counts as one row, which shows the notice that nothing was found.
    return topicsArray_.empty() ? 1 : static_cast<long>(topicsArray_.size());
}

double TRMMoreTopicsViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    const auto row = static_cast<size_t>(indexPath.row);
    // A row past the array is the notice row: with no topics, row 0 meets 0 >= 0. The sign is
    // tested too, as a negative row cast to size_t turns huge. cellForRowAtIndexPath makes the
    // same test, and the two must agree or a cell gets the wrong height.
    if (indexPath.row < 0 || row >= topicsArray_.size())
        return TRMSearchFooterCell::kHeight;
    return topicsArray_[row]->topicCellHeight();
}

std::shared_ptr<ui::TableViewCell> TRMMoreTopicsViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    const auto row = static_cast<size_t>(indexPath.row);
    if (indexPath.row < 0 || row >= topicsArray_.size()) {
        auto cell = std::dynamic_pointer_cast<TRMSearchFooterCell>(
            tableView.dequeueReusableCell(TRMSearchFooterCell::kReuseIdentifier, indexPath));
        if (!cell)
            return KRTableViewController::cellForRowAtIndexPath(tableView, indexPath);
        cell->setTitle(localized("暂无相关内容"));
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<TRMSearchTopicCell>(
        tableView.dequeueReusableCell(TRMSearchTopicCell::kReuseIdentifier, indexPath));
    if (!cell)
        return KRTableViewController::cellForRowAtIndexPath(tableView, indexPath);
    const auto& topic = topicsArray_[row];
    cell->setTopic(topic);
    auto field = textField_.lock();
    // The word to mark is what the field holds now; the opener's text is used only when the field
    // is empty or gone.
    const std::string word = field && !field->text().empty() ? field->text() : searchStr_;
    // Comes after setTopic, because setKeyWord marks the text the label holds at the time and does
    // nothing on an empty one. A subject without the word skips the call.
    if (!topic->subject || TRMKeywordLabel::contains(*topic->subject, word))
        cell->topicTitleLabel()->setKeyWord(word);
    return cell;
}

double TRMMoreTopicsViewController::heightForHeaderInSection(ui::TableView&, long)
{
    return TRMSearchHeaderView::kHeight;
}

std::shared_ptr<ui::View> TRMMoreTopicsViewController::viewForHeaderInSection(ui::TableView& tableView, long)
{
    auto header = std::dynamic_pointer_cast<TRMSearchHeaderView>(
        tableView.dequeueReusableHeaderFooterView(TRMSearchHeaderView::kReuseIdentifier));
    // Makes a header directly when the table gives none of this type, so the title below has a
    // view to go on.
    if (!header)
        header = std::make_shared<TRMSearchHeaderView>();
    header->setTitle(localized("话题"));
    return header;
}

void TRMMoreTopicsViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    const auto row = static_cast<size_t>(indexPath.row);
    // A tap on the notice row has no topic behind it and is ignored.
    if (indexPath.row < 0 || row >= topicsArray_.size())
        return;
    const auto& topic = topicsArray_[row];
    KRPostJumpTool::intoPage(
        topic->post_id, topic->kind_id, indexPath.row, {}, sharedController(), topic->topicUrl);
    hideKeyboard();
}
