/*
 * Searches channels by key word and lists the results with a follow button on each row. The search
 * key stores the text in keyString_, empties the lists and refreshes loader_, which asks back for
 * the request's parameters and hands each result to appendResult; pageAnswered then redraws the
 * table. The footer takes the shorter way through requestPage to the loader's next page. Rows,
 * taps and follow clicks find their data by row index, so the parallel lists have to be filled and
 * cleared together. Follow state is not kept here but read from PindaoCacher whenever a row is
 * built.
 */
#include "channels/SearchTableViewController.h"

#include "models/PindaoCacher.h"
#include "social/public/SearchCell.h"
#include "uikit/support/Tint.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"

#include "base/JsonValue.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

const ui::Color kSearchFollowedGrey = ui::Color::rgb(150, 150, 150);
constexpr double kSearchBarHeight = 44;

// A result's value as its row keeps it: the text form, "" where the result has none.
std::string searchResultText(const base::Json& result, const char* key)
{
    return base::optionalString(result, key).value_or("");
}

} // namespace

// The callbacks given to the loader capture this and work on members declared after loader_. They
// may therefore run only once construction is over, not from within the loader's own constructor.
SearchTableViewController::SearchTableViewController()
    : loader_(
        ApiUrl::searchChannelUrlStr(),
        [this](long begin) {
            // keyString_ is read when a request is built, not when the loader is made, so one
            // loader serves each new key. The offset and the page length go out as text, for
            // example "10" and "10" for the second full page.
            return base::Json{{"key", keyString_}, {"app_kind", QuilTools::getApp_kind()},
                {"begin", std::to_string(begin)}, {"plen", std::to_string(kPageLength)}};
        },
        "",
        PageLoader::Rows{[this] { return static_cast<long>(kindArr_.size()); }, [this] { clearResults(); },
            [this](const base::Json& result) { appendResult(result); }})
{
    // A list that stays empty shows nothing over it.
    loader_.showsPlaceholder = false;
    // The reply and the first-page flag are ignored: the results have their own way in through
    // appendResult, and what is left to do is the same for both kinds of page.
    loader_.onReply = [this](const base::Json&, bool) { pageAnswered(); };
}

void SearchTableViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    auto table = tableView();
    table->setBackgroundColor(ui::Color::white(1));
    SearchCell::registerIn(*table);

    const double width = ui::Screen::main().bounds().width();
    auto bar = std::make_shared<ui::View>(ui::Rect{0, 0, width, kSearchBarHeight});
    bar->setBackgroundColor(ui::Color::rgb(239, 239, 244));
    // The field and the cancel button share the width without overlapping. On a screen 375 wide
    // the field runs from 8 to 315 (375 - 16 - 52 = 307 wide), and the button starts at 375 - 8 -
    // 52 = 315. Both are 30 high at y 7, which leaves 7 below them in the bar of 44.
    constexpr double kCancelWidth = 52;
    oneSearchBar_ = std::make_shared<ui::TextField>(ui::Rect{8, 7, width - 16 - kCancelWidth, 30});
    oneSearchBar_->setBackgroundColor(ui::Color::white(1));
    oneSearchBar_->setCornerRadius(5);
    oneSearchBar_->setFont(gfx::Font::systemFont(14));
    oneSearchBar_->returnKeyType = ui::ReturnKeyType::Search;
    oneSearchBar_->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    // An empty view 8 wide, shown at all times, keeps the text and the placeholder off the field's
    // rounded edge.
    auto inset = std::make_shared<ui::View>(ui::Rect{0, 0, 8, 30});
    oneSearchBar_->setLeftView(inset);
    oneSearchBar_->leftViewMode = ui::TextFieldViewMode::Always;
    oneSearchBar_->setPlaceholder(
        QLLocalizable::localizedString("请搜索你关心的") + KRAppSetting::standardSetting().pindaoName);
    // The control handlers and the footer hold the screen weakly. The screen owns these controls,
    // so a strong pointer in their handlers would keep it alive in a cycle.
    std::weak_ptr<ui::ViewController> weak = sharedController();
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

    // Only a footer, of our own: this list has no pull-down, and a failed page just ends the footer's
    // refreshing, with no caption.
    footer_ = kits::RefreshAutoFooter::footerWithRefreshingBlock(requestScope().guard([weak] {
        if (auto self = std::static_pointer_cast<SearchTableViewController>(weak.lock()))
            self->requestPage();
    }));
    kits::setRefreshFooter(*table, footer_);
}

void SearchTableViewController::viewWillDisappear(bool animated)
{
    ui::TableViewController::viewWillDisappear(animated);
    // Follows made here reach the service with the record's next upload, also when none was made.
    PindaoCacher::forceSaveToNetwork();
}

void SearchTableViewController::searchBarSearchButtonClicked()
{
    // The field is made in viewDidLoad. Before that it is null, and a search runs with an empty
    // key.
    if (oneSearchBar_)
        oneSearchBar_->resignFirstResponder(true);
    // The key and the flag are set before the loader is started: the parameters are built from
    // keyString_, and appendResult makes no rows while searched_ is false.
    keyString_ = oneSearchBar_ ? oneSearchBar_->text() : std::string();
    searched_ = true;
    // The table is reloaded right after the lists are emptied, so it doesn't go on counting rows
    // whose data is gone while the new page is on its way.
    clearResults();
    tableView()->reloadData();
    // The first page of the new key: the loader drops any page still on its way for the old one.
    if (footer_ && footer_->isRefreshing())
        footer_->endRefreshing();
    loader_.refresh();
}

void SearchTableViewController::searchBarCancelButtonClicked()
{
    if (oneSearchBar_)
        oneSearchBar_->resignFirstResponder(true);
}

void SearchTableViewController::requestPage()
{
    loader_.loadMore();
}

void SearchTableViewController::handleReplyForTesting(const base::Json& reply, bool firstPage)
{
    // Without a search having been made the results would give no rows, so the flag is set here as
    // a search would do.
    searched_ = true;
    loader_.handleReplyForTesting(reply, firstPage);
}

// Row i is entry i of each list. Leaving one of them out here would pair the names of a new search
// with the ids or pictures of the old one.
void SearchTableViewController::clearResults()
{
    kindArr_.clear();
    idArr_.clear();
    imgIDArr_.clear();
    descArr_.clear();
    channelArr_.clear();
}

void SearchTableViewController::appendResult(const base::Json& result)
{
    // Before the first search there are no rows to add to: the page is only kept whole.
    if (searched_) {
        // A missing value is stored as "" rather than skipped, because a skipped entry would shift
        // the rows after it in that one list.
        kindArr_.push_back(searchResultText(result, "kind"));
        idArr_.push_back(searchResultText(result, "id"));
        imgIDArr_.push_back(searchResultText(result, "img_id"));
        descArr_.push_back(searchResultText(result, "desc"));
    }
    // Before the first search this list can be longer than the others, which is why the row count
    // is taken from kindArr_. The search clears all five, and from then on they grow in step.
    channelArr_.push_back(result);
}

void SearchTableViewController::pageAnswered()
{
    // The loader has already passed the page's results to appendResult by its row callbacks, so
    // what remains is to redraw and to free the footer for the next pull.
    tableView()->reloadData();
    if (footer_)
        footer_->endRefreshing();
}

void SearchTableViewController::showFollowed(ui::Button& button, bool followed)
{
    const KRAppSetting& setting = KRAppSetting::standardSetting();
    const std::string caption = followed ? setting.focusName : setting.unfocusName;
    const ui::Color colour = followed ? kSearchFollowedGrey : Tint::themeColorOrDefault();
    // Selected means not followed yet. The caption and the colour are set alike for the normal and
    // the selected state, so the look follows the followed argument alone.
    button.setSelected(!followed);
    button.setTitle(caption, ui::StateNormal);
    button.setTitle(caption, ui::StateSelected);
    button.setTitleColor(colour, ui::StateNormal);
    button.setTitleColor(colour, ui::StateSelected);
    button.setBorderColor(colour);
}

void SearchTableViewController::concernClick(ui::Button& button)
{
    // cellForRowAtIndexPath wrote the row into the tag. The lists may have been emptied since, so
    // it is checked against what is held now.
    const int row = button.tag();
    if (row < 0 || row >= static_cast<int>(channelArr_.size()))
        return;
    // This is a copy, and the pointers taken from it below stay valid whatever happens to
    // channelArr_ while the record is being changed.
    const base::Json result = channelArr_[static_cast<size_t>(row)];
    const char* kind = PindaoCacher::kPindaoFocusKind;
    const std::string id = base::stringValue(result, "id");
    // The button shows the change whatever the record says; nothing is uploaded yet.
    if (PindaoCacher::isFocused(kind, id)) {
        showFollowed(button, false);
        PindaoCacher::unfocusPindao(kind, id);
        return;
    }
    showFollowed(button, true);
    // In a result "kind" is the channel's name, while the local kind is the constant under which
    // the record files channels. A missing name, id or image id is passed as a null value, and a
    // missing description as an empty optional.
    const base::Json* name = base::find(result, "kind");
    const base::Json* channelId = base::find(result, "id");
    const base::Json* imgId = base::find(result, "img_id");
    PindaoCacher::focusPindao(name ? *name : base::Json(), kind, channelId ? *channelId : base::Json(),
        imgId ? *imgId : base::Json(), base::optionalString(result, "desc"));
}

long SearchTableViewController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(kindArr_.size());
}

double SearchTableViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return SearchCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> SearchTableViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<SearchCell>(
        tableView.dequeueReusableCell(SearchCell::kReuseIdentifier, indexPath));
    if (!cell)
        cell = SearchCell::make();
    // The cell is returned without content when the row is no longer in the lists, as after a
    // search has cleared them.
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(kindArr_.size()))
        return cell;
    const auto row = static_cast<size_t>(indexPath.row);
    cell->titleLabel()->setText(kindArr_[row]);
    cell->contentLabel()->setText(descArr_[row]);
    auto& head = *cell->headImageView();
    // The image id was kept as text, so it is wrapped in a Json value again to be read as a number
    // for the address. The placeholder stands in for the picture, and if it can't be found an
    // empty image does.
    kits::setImage(head,
        ApiUrl::getImageUrlStrFromID(base::longLongValue(base::Json(imgIDArr_[row])), 100, 200),
        gfx::Image::named(kPlaceholderImage).value_or(gfx::Image()));
    head.setCornerRadius(5);
    head.setClipsToBounds(true);

    auto& button = *cell->concernBtn();
    // The state is asked of the record each time a row is built, so a follow made on another
    // screen shows after a reload.
    showFollowed(button, PindaoCacher::isFocused(PindaoCacher::kPindaoFocusKind, idArr_[row]));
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
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(idArr_.size()))
        return;
    HNPCircleJumpTool::jumpWithId(idArr_[static_cast<size_t>(indexPath.row)], navigationController());
}
