/*
 * Searches channels and topics by the text in the navigation bar's field and lists them in two
 * table sections, channels first. The return key and the search icon both send a request; its
 * reply replaces the stored results and reloads the table. Row counts, heights, cells and taps are
 * all worked out from those stored results, with one shared rule deciding whether a row is a
 * result, the row that opens the rest, or the notice that nothing was found. Opening a result or
 * the rest leaves this screen through the navigation controller or the router.
 */
#include "discover/search/HNPSearchViewController.h"

#include "discover/public/TRMSearchChannelCell.h"
#include "discover/public/TRMSearchFooterCell.h"
#include "discover/public/TRMSearchHeaderView.h"
#include "discover/public/TRMSearchTopicCell.h"
#include "discover/search/SearchField.h"
#include "discover/search/TRMMoreTopicsViewController.h"

#include "core/util/QLLocalizable.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/routes/HNPCircleJumpTool.h"
#include "web/routes/KRPostJumpTool.h"

#include "base/JsonValue.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace {

// Shared by the table's background and the spacer between the sections, so the spacer reads as a
// gap.
const ui::Color kListGrey = ui::Color::rgb(230, 230, 230);

} // namespace

HNPSearchViewController::HNPSearchViewController()
    : KRTableViewController(ui::TableViewStyle::Plain)
{
    setTitle(localized("搜索"));
    hidesBottomBarWhenPushed = true;
}

void HNPSearchViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    // Must run before the field is focused below, because textField_ is empty until then.
    setUpNav();
    auto table = tableView();
    table->registerClass<TRMSearchChannelCell>(TRMSearchChannelCell::kReuseIdentifier);
    table->registerClass<TRMSearchTopicCell>(TRMSearchTopicCell::kReuseIdentifier);
    table->registerClass<TRMSearchFooterCell>(TRMSearchFooterCell::kReuseIdentifier);
    table->registerHeaderFooter(TRMSearchHeaderView::kReuseIdentifier,
        [](const std::string& id) { return std::make_shared<TRMSearchHeaderView>(id); });
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table->setBackgroundColor(kListGrey);
    table->setTableFooterView(std::make_shared<ui::View>());
    if (auto field = textField_.lock())
        field->becomeFirstResponder();
}

void HNPSearchViewController::setUpNav()
{
    // The callback ends up inside the title view, which this controller's navigation item holds,
    // so a strong pointer would form a cycle.
    std::weak_ptr<HNPSearchViewController> weak = sharedAs<HNPSearchViewController>();
    std::shared_ptr<ui::TextField> field;
    auto titleView = discover::makeSearchTitleView(
        {.placeholder = localized("请输入频道名称或话题关键字"),
            .leftSpacerWidth = 16,
            .rightViewWidth = 30,
            .iconX = 2,
            .iconIdentifier = "search-all"},
        sharedAs<ui::TextFieldDelegate>(),
        [weak] {
            if (auto self = weak.lock())
                self->requestData();
        },
        field);
    // The title view owns the field and the member only watches it; the local pointer keeps it
    // alive until the title view is installed.
    textField_ = field;
    navigationItem().setTitleView(titleView);
}

void HNPSearchViewController::viewWillAppear(bool animated)
{
    KRTableViewController::viewWillAppear(animated);
    // Focuses the field again on each appearance, such as a return from an opened result.
    if (auto field = textField_.lock())
        field->becomeFirstResponder();
}

void HNPSearchViewController::viewWillDisappear(bool animated)
{
    KRTableViewController::viewWillDisappear(animated);
    hideKeyboard();
}

std::string HNPSearchViewController::fieldText() const
{
    auto field = textField_.lock();
    // A missing field reads as empty text, which the section count treats as nothing to show.
    return field ? field->text() : std::string();
}

void HNPSearchViewController::hideKeyboard()
{
    if (auto field = textField_.lock())
        field->resignFirstResponder(true);
}

void HNPSearchViewController::requestData()
{
    // If one search takes number 1 and a second takes 2 before the first answer arrives, that
    // answer finds 1 against 2 and is dropped, whatever order the replies come in.
    const unsigned long generation = ++searchGeneration_;
    ActionRequest::send(requestScope(), discoveractions::Search{fieldText()},
        [this, generation](const ActionResult<discoveractions::Search::Data>& result) {
            // Only the answer to the latest search counts.
            if (generation == searchGeneration_)
                handleReply(result);
        });
    hideKeyboard();
}

bool HNPSearchViewController::textFieldShouldReturn(ui::TextField&)
{
    requestData();
    return true;
}

void HNPSearchViewController::scrollViewWillBeginDragging(ui::ScrollView&)
{
    hideKeyboard();
}

void HNPSearchViewController::handleReply(const ActionResult<discoveractions::Search::Data>& result)
{
    // A failure changes nothing.
    if (!result.isDone())
        return;
    // The channel models and their raw records are replaced together, since the visible rows use
    // the models and the more-channels page gets the records.
    channelsArray_ = result.data().channels;
    channelRecords_ = result.data().channelRecords;
    topicsArray_ = result.data().topics;
    // Before the view is loaded the results are just stored.
    if (isViewLoaded())
        tableView()->reloadData();
}

long HNPSearchViewController::resultCount(long section) const
{
    // Section 0 is channels; any other section number is taken as topics.
    return static_cast<long>(section == 0 ? channelsArray_.size() : topicsArray_.size());
}

HNPSearchViewController::RowKind HNPSearchViewController::rowKind(long section, long row) const
{
    // With 5 results, rows 0 to 2 are results and row 3 opens the rest. With exactly 3 there is no
    // such row. With none, the single row is the notice. This must stay in step with
    // numberOfRowsInSection.
    const long count = resultCount(section);
    if (count == 0)
        return RowKind::Nothing;
    if (count > kShownResults && row == kShownResults)
        return RowKind::More;
    return RowKind::Result;
}

long HNPSearchViewController::numberOfSectionsInTableView(ui::TableView&)
{
    // An empty field hides both sections at the next reload, even if results are still stored.
    // With text in the field, both sections appear, an empty one with its notice.
    return fieldText().empty() ? 0 : 2;
}

long HNPSearchViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    const long count = resultCount(section);
    // An empty section still has one row, which holds the notice.
    if (count == 0)
        return 1;
    return count > kShownResults ? kShownResults + 1 : count;
}

double HNPSearchViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // The notice and the more row share one cell class, so they share its fixed height.
    if (rowKind(indexPath.section, indexPath.row) != RowKind::Result)
        return TRMSearchFooterCell::kHeight;
    if (indexPath.section == 0) {
        // A row with no matching channel gets height 0 instead of reading past the list; topics
        // below do the same.
        const auto* channel = rowAt(channelsArray_, indexPath);
        return channel ? (*channel)->channelCellHeight() : 0;
    }
    const auto* topic = rowAt(topicsArray_, indexPath);
    return topic ? (*topic)->topicCellHeight() : 0;
}

std::shared_ptr<ui::TableViewCell> HNPSearchViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    const RowKind kind = rowKind(indexPath.section, indexPath.row);
    // Handled first because these rows have no model behind them: with 5 channels, row 3 opens the
    // rest although a fourth channel exists at that index.
    if (kind != RowKind::Result) {
        auto cell = dequeue<TRMSearchFooterCell>(tableView, TRMSearchFooterCell::kReuseIdentifier, indexPath);
        if (!cell)
            return KRTableViewController::cellForRowAtIndexPath(tableView, indexPath);
        if (kind == RowKind::Nothing)
            cell->setTitle(localized("暂无相关内容"));
        else
            cell->setTitle(localized(indexPath.section == 0 ? "更多频道" : "更多话题"));
        return cell;
    }
    const std::string word = fieldText();
    // The section is checked before the lookup, since the same row number is valid in both lists.
    const auto* channel = indexPath.section == 0 ? rowAt(channelsArray_, indexPath) : nullptr;
    if (channel) {
        auto cell
            = dequeue<TRMSearchChannelCell>(tableView, TRMSearchChannelCell::kReuseIdentifier, indexPath);
        if (!cell)
            return KRTableViewController::cellForRowAtIndexPath(tableView, indexPath);
        cell->configure({*channel, word});
        return cell;
    }
    const auto* topic = indexPath.section == 1 ? rowAt(topicsArray_, indexPath) : nullptr;
    if (topic) {
        auto cell = dequeue<TRMSearchTopicCell>(tableView, TRMSearchTopicCell::kReuseIdentifier, indexPath);
        if (!cell)
            return KRTableViewController::cellForRowAtIndexPath(tableView, indexPath);
        cell->configure({*topic, word});
        return cell;
    }
    // Reached when the row has no model in its list; the base class supplies the cell.
    return KRTableViewController::cellForRowAtIndexPath(tableView, indexPath);
}

double HNPSearchViewController::heightForHeaderInSection(ui::TableView&, long)
{
    return TRMSearchHeaderView::kHeight;
}

std::shared_ptr<ui::View> HNPSearchViewController::viewForHeaderInSection(
    ui::TableView& tableView, long section)
{
    // Relies on the registration in viewDidLoad, as the header is used straight away.
    auto header = dequeueHeaderFooter<TRMSearchHeaderView>(tableView, TRMSearchHeaderView::kReuseIdentifier);
    header->setTitle(localized(section == 0 ? "频道" : "话题"));
    return header;
}

double HNPSearchViewController::heightForFooterInSection(ui::TableView&, long section)
{
    // Gives a gap between channels and topics and none after the topics; viewForFooterInSection
    // returns a view for the same section.
    return section == 0 ? 5 : 0;
}

std::shared_ptr<ui::View> HNPSearchViewController::viewForFooterInSection(ui::TableView&, long section)
{
    if (section != 0)
        return nullptr;
    auto spacer = std::make_shared<ui::View>();
    spacer->setBackgroundColor(kListGrey);
    return spacer;
}

void HNPSearchViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    const RowKind kind = rowKind(indexPath.section, indexPath.row);
    // Tapping the notice does nothing and leaves the keyboard as it was.
    if (kind == RowKind::Nothing)
        return;
    const auto* channel = indexPath.section == 0 ? rowAt(channelsArray_, indexPath) : nullptr;
    const auto* topicRow = indexPath.section == 1 ? rowAt(topicsArray_, indexPath) : nullptr;
    if (kind == RowKind::More) {
        // The more row is tested before the models because its index can also match a stored
        // result that isn't shown.
        if (indexPath.section == 0)
            openMoreChannels(fieldText(), channelRecords_);
        else
            openMoreTopics();
    } else if (channel) {
        HNPCircleJumpTool::jumpWithId((*channel)->kind_id, navigationController());
    } else if (topicRow) {
        const auto& topic = *topicRow;
        KRPostJumpTool::intoPage(
            topic->post_id, topic->kind_id, indexPath.row, {}, sharedController(), topic->topicUrl);
    }
    // Reached by the more rows and the results alike; openMoreTopics relies on it, as it does not
    // hide the keyboard itself.
    hideKeyboard();
}

void HNPSearchViewController::openMoreChannels(const std::string& searchStr, const base::Json& channelRecords)
{
    // Anything other than an array is replaced by an empty one, so the route is given an array in
    // every case.
    base::Json channels = base::Json::array();
    if (channelRecords.is_array())
        channels = channelRecords;
    ScreenRouter::shared().open(routes::kMoreChannels, {{"searchStr", searchStr}, {"channels", channels}},
        sharedController(), ScreenRouter::How::Push);
    hideKeyboard();
}

void HNPSearchViewController::openMoreTopics()
{
    auto nav = navigationController();
    if (!nav)
        return;
    // Topics are handed over as the models already loaded, whereas channels travel through the
    // router as JSON records.
    auto page = std::make_shared<TRMMoreTopicsViewController>(fieldText(), topicsArray_);
    nav->pushViewController(page, true);
}
