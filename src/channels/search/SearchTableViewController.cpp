/*
 * Searches channels by key word and lists the matches in pages, with a follow button on each row.
 * viewDidLoad builds the search bar and attaches the pager without asking for a page; the
 * keyboard's search key stores the text, empties the list and requests the first page. The loader
 * then uses the functions from paging to build requests and turn results into rows. Follow state
 * is not stored in the rows: it is read from PindaoCacher when a row is built and changed there by
 * concernClick, and viewWillDisappear asks for the upload.
 */
#include "channels/search/SearchTableViewController.h"

#include "models/followed/PindaoCacher.h"
#include "social/public/SearchCell.h"
#include "uikit/screens/Rows.h"
#include "uikit/support/Tint.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"

#include "base/JsonValue.h"
#include "gfx/Font.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

constexpr double kSearchBarHeight = 44;

// A result's value as its row keeps it: the text form, "" where the result has none.
std::string searchResultText(const base::Json& result, const char* key)
{
    return base::optionalString(result, key).value_or("");
}

} // namespace

ChannelSearchResult ChannelSearchResult::fromJson(const base::Json& result)
{
    // A result with kind "Cats" and id 12 but nothing else gives the name "Cats", the id "12", two
    // empty texts and the untouched record.
    return {searchResultText(result, "kind"), searchResultText(result, "id"),
        searchResultText(result, "img_id"), searchResultText(result, "desc"), result};
}

SearchTableViewController::SearchTableViewController() = default;

SearchTableViewController::Paging SearchTableViewController::paging()
{
    return {.action = ApiUrl::searchChannelUrlStr(),
        .parameters =
            [this](long begin) {
                // keyString_ is read when a page is requested, so later pages use the key of the
                // last search, not text typed since. The page starting at 10 sends begin "10" and
                // plen "10".
                return base::Json{{"key", keyString_}, {"app_kind", QuilTools::getApp_kind()},
                    {"begin", std::to_string(begin)}, {"plen", std::to_string(kPageLength)}};
            },
        .cacheKey = "",
        // Before the first search there are no rows to add to.
        .read = [this](const base::Json& result) -> std::optional<ChannelSearchResult> {
            // An empty result drops the item, so a page that arrives before any search adds no
            // rows.
            if (!searched_)
                return std::nullopt;
            return ChannelSearchResult::fromJson(result);
        },
        // Only a footer: this list has no pull-down, a list that stays empty shows nothing over it,
        // and a failed page just ends the footer's refreshing, with no caption.
        .options = {.showsPlaceholder = false, .usesHeader = false, .failureCaptionState = std::nullopt}};
}

void SearchTableViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    auto table = tableView();
    table->setBackgroundColor(ui::Color::white(1));
    SearchCell::registerIn(*table);

    // With a width of 320, the field is 320 - 16 - 52 = 252 wide and runs from 8 to 260, where the
    // cancel button starts; that ends at 312, leaving a margin of 8. The 30 high controls sit 7
    // from the top and bottom of the 44 high bar. The width is read once here.
    const double width = ui::Screen::main().bounds().width();
    auto bar = std::make_shared<ui::View>(ui::Rect{0, 0, width, kSearchBarHeight});
    bar->setBackgroundColor(ui::Color::rgb(239, 239, 244));
    constexpr double kCancelWidth = 52;
    oneSearchBar_ = std::make_shared<ui::TextField>(ui::Rect{8, 7, width - 16 - kCancelWidth, 30});
    oneSearchBar_->setBackgroundColor(ui::Color::white(1));
    oneSearchBar_->setCornerRadius(5);
    oneSearchBar_->setFont(gfx::Font::systemFont(14));
    oneSearchBar_->returnKeyType = ui::ReturnKeyType::Search;
    oneSearchBar_->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    auto inset = std::make_shared<ui::View>(ui::Rect{0, 0, 8, 30});
    oneSearchBar_->setLeftView(inset);
    oneSearchBar_->leftViewMode = ui::TextFieldViewMode::Always;
    oneSearchBar_->setPlaceholder(
        QLLocalizable::localizedString("请搜索你关心的") + KRAppSetting::standardSetting()->pindaoName);
    // The controller owns the field and the button, and these own their actions. A strong pointer
    // in an action would form a cycle and keep the screen alive; the weak one makes a late event
    // do nothing.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    // This event comes from the keyboard's return key, shown here as a search key.
    oneSearchBar_->addTarget(ui::EditingDidEndOnExit, [weak](ui::Control&) {
        if (auto self = std::static_pointer_cast<SearchTableViewController>(weak.lock()))
            self->searchBarSearchButtonClicked();
    });
    bar->addSubview(oneSearchBar_);

    cancelButton_ = ui::Button::make(ui::ButtonType::Custom, {width - 8 - kCancelWidth, 7, kCancelWidth, 30});
    cancelButton_->setTitle(QLLocalizable::localizedString("取消"));
    cancelButton_->setTitleColor(Tint::themeColorOrDefault());
    cancelButton_->titleLabel()->setFont(gfx::Font::systemFont(15));
    cancelButton_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto self = std::static_pointer_cast<SearchTableViewController>(weak.lock()))
            self->searchBarCancelButtonClicked();
    });
    bar->addSubview(cancelButton_);
    table->setTableHeaderView(bar);
    pager().attach(table);
}

void SearchTableViewController::viewWillDisappear(bool animated)
{
    ui::TableViewController::viewWillDisappear(animated);
    // Follows made here reach the service with the record's next upload, also when none was made.
    PindaoCacher::forceSaveToNetwork();
}

void SearchTableViewController::searchBarSearchButtonClicked()
{
    if (oneSearchBar_)
        oneSearchBar_->resignFirstResponder(true);
    // The key and the flag have to be set before the refresh below, because the request reads the
    // key and the reader checks the flag.
    keyString_ = oneSearchBar_ ? oneSearchBar_->text() : std::string();
    searched_ = true;
    mutableRows().clear();
    // Reloading right after the clear keeps the table's row count equal to the data and removes
    // the old matches while the new page is on its way.
    tableView()->reloadData();
    // The first page of the new key: the loader drops any page still on its way for the old one.
    if (auto footer = this->footer(); footer && footer->isRefreshing())
        footer->endRefreshing();
    pager().refresh();
}

void SearchTableViewController::searchBarCancelButtonClicked()
{
    if (oneSearchBar_)
        oneSearchBar_->resignFirstResponder(true);
}

void SearchTableViewController::handleReplyForTesting(const base::Json& reply, bool firstPage)
{
    // Without this the reader would reject the items of a reply given before any search.
    searched_ = true;
    PagedRows::handleReplyForTesting(reply, firstPage);
}

void SearchTableViewController::concernClick(ui::Button& button)
{
    // The tag holds the row index set when the cell was built. The list may have been emptied
    // since, so the lookup can find nothing.
    const ChannelSearchResult* found = rowAt(button.tag());
    if (!found)
        return;
    // A copy of the record, so the steps below do not depend on the row staying in the list.
    const base::Json result = found->record;
    const char* kind = PindaoCacher::kPindaoFocusKind;
    const std::string id = base::stringValue(result, "id");
    // The button shows the change whatever the record says; nothing is uploaded yet.
    if (PindaoCacher::isFocused(kind, id)) {
        SearchCell::showFollowed(button, false);
        PindaoCacher::unfocusPindao(kind, id);
        return;
    }
    SearchCell::showFollowed(button, true);
    // Following passes the service's own values, so an id sent as a number stays a number, while
    // the check above compares its text form. A missing value is passed as an empty Json.
    const base::Json* name = base::find(result, "kind");
    const base::Json* channelId = base::find(result, "id");
    const base::Json* imgId = base::find(result, "img_id");
    PindaoCacher::focusPindao(name ? *name : base::Json(), kind, channelId ? *channelId : base::Json(),
        imgId ? *imgId : base::Json(), base::optionalString(result, "desc"));
}

long SearchTableViewController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(dataList().size());
}

double SearchTableViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return SearchCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> SearchTableViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<SearchCell>(
        tableView, SearchCell::kReuseIdentifier, indexPath, [&] { return SearchCell::make(); });
    const ChannelSearchResult* result = rowAt(indexPath.row);
    if (!result)
        return cell;
    // The follow state is looked up each time the row is built, so a channel followed here still
    // shows as followed after scrolling away and back.
    cell->configure({result->name, result->desc,
        ApiUrl::getImageUrlStrFromID(base::longLongValue(base::Json(result->imgId)), 100, 200),
        PindaoCacher::isFocused(PindaoCacher::kPindaoFocusKind, result->id)});

    auto& button = *cell->concernBtn();
    // concernClick finds its result through this tag, so it has to be renewed whenever the cell is
    // used for another row.
    button.setTag(static_cast<int>(indexPath.row));
    // A reused row keeps its button: one action, whatever row it shows now.
    button.removeAllTargets();
    std::weak_ptr<ui::ViewController> weak = sharedController();
    button.addTarget(ui::TouchUpInside, [weak](ui::Control& control) {
        if (auto self = std::static_pointer_cast<SearchTableViewController>(weak.lock()))
            self->concernClick(static_cast<ui::Button&>(control));
    });
    return cell;
}

void SearchTableViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // The jump uses the id's text form, and an index without a result opens nothing.
    if (const ChannelSearchResult* result = rowAt(indexPath.row))
        HNPCircleJumpTool::jumpWithId(result->id, navigationController());
}
