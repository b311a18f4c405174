/*
 * Keeps one list of rows, filled either from the local record or from the service's reply; both go
 * through showItems(), which orders and filters the items and reloads the table. A request carries
 * a ticket taken before it is sent, and the reply becomes the rows when the record accepts that
 * ticket; otherwise the record is shown again. The long-press menu changes a row and the record
 * together, then uploads the record. The identity can change while the page lives, so the rows are
 * stamped with the one they were built for, and the login notification and the menu compare it
 * before acting.
 */
#include "channels/follow/HNPFollowViewController.h"

#include "channels/ChannelsActions.h"
#include "channels/follow/HNPFollowViewCell.h"
#include "channels/follow/HNPNoFollowView.h"
#include "models/followed/PindaoCacher.h"
#include "uikit/refresh/RefreshControls.h"
#include "uikit/screens/HNPTopWindowViewController.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "core/app/NotifyNames.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"
#include "base/Text.h"
#include "ui/LongPressGestureRecognizer.h"

#include <algorithm>
#include <utility>

namespace {

// Status bar 20 + navigation bar 44 + 8 over the rows; the tab bar under them.
constexpr double kTopInset = 72;
constexpr double kBottomInset = 49;

// The rule the record and the display order keep for "top_pindao".
bool isPinned(const base::Json& item)
{
    // Read as a number: 0 is not pinned, 1 and above is.
    return base::intValue(item, "top_pindao") >= 1;
}

// A row of the local record: the counts it holds are stale, so they stay empty; the picture is the
// item's "newImageID" when it has one.
std::optional<HNPFollowViewCellModel> rowOfRecordItem(const base::Json& item)
{
    if (!item.is_object())
        return std::nullopt;
    HNPFollowViewCellModel row = HNPFollowViewCellModel::modelWithDic(item);
    row.unread_cnt.clear();
    row.post_num.clear();
    // Accepted as text or as a number, and written back as decimal text either way. A missing or
    // empty value leaves the picture modelWithDic() chose.
    const base::Json* newImageID = base::find(item, "newImageID");
    if (newImageID && (newImageID->is_string() || newImageID->is_number())
        && !base::stringValue(*newImageID).empty())
        row.img_id = std::to_string(base::longLongValue(*newImageID));
    // rowOfServiceItem() writes ids in the same decimal form, so a menu opened on a record row
    // still finds its channel after the service's rows have replaced it.
    row.ID = std::to_string(base::longLongValue(item, "id"));
    row.top_pindao = isPinned(item);
    // The cell falls back to this when create_time is below 1. Being a copy, it is then below 1
    // too, and the cell hides the time.
    row.ios7time = std::to_string(row.create_time);
    return row;
}

// A row of the service's list: only its followed channels are rows, with the id the record keeps.
std::optional<HNPFollowViewCellModel> rowOfServiceItem(const base::Json& item)
{
    const std::optional<long long> id = PindaoCacher::serviceChannelId(item);
    if (!id)
        return std::nullopt;
    HNPFollowViewCellModel row = HNPFollowViewCellModel::modelWithDic(item);
    row.ID = std::to_string(*id);
    row.top_pindao = isPinned(item);
    row.ios7time = std::to_string(row.create_time);
    return row;
}

// A missing record, one that is not an array and an empty array all count as nothing followed.
bool recordHasItems()
{
    const std::optional<base::Json> list = PindaoCacher::getPindaoList();
    return list && list->is_array() && !list->empty();
}

} // namespace

void HNPFollowViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    const ui::Rect bounds = view()->bounds();

    noFollowView_ = std::make_shared<HNPNoFollowView>(bounds);
    noFollowView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // Without a parent the cast gives null; didMoveToParentViewController() sets the delegate
    // again once there is one.
    noFollowView_->delegate = std::dynamic_pointer_cast<HNPNoFollowViewDelegate>(parentViewController());
    view()->addSubview(noFollowView_);

    noLoginView_ = std::make_shared<HNPNoLoginView>(bounds);
    noLoginView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // shared_from_this() needs the controller to be owned by a shared_ptr already, which also
    // holds for addGesture() and tagClick().
    noLoginView_->delegate = std::static_pointer_cast<HNPFollowViewController>(shared_from_this());
    view()->addSubview(noLoginView_);

    setupTableView();
    RefreshControls::installCopyrightHeader(*tableView());
    // Dereferences both placeholder views, so it has to come after they are created above.
    showPlaceholders();
    loadLoaclData();
    addGesture();
    addNotify();

    requestTimer_ = base::RunLoop::main().schedule(kRequestInterval, true, [this] { requestData(); });
    // No member holds this one-shot call, so its callback goes through the request scope's guard;
    // the repeating timer is kept in requestTimer_.
    base::after(kFirstRequestDelay, requestScope().guard([this] { requestData(); }));

    // The table's resting position at the top: an offset of -72 puts the first row just below the
    // 72-point inset.
    tableView()->setContentOffset({0, -kTopInset}, true);
}

void HNPFollowViewController::didMoveToParentViewController(ui::ViewController* parent)
{
    // The channel tab sends the member to its featured page from the empty view.
    if (noFollowView_ && parent)
        noFollowView_->delegate = std::dynamic_pointer_cast<HNPNoFollowViewDelegate>(parentViewController());
}

void HNPFollowViewController::setupTableView()
{
    auto table = tableView();
    // This grey shows through the half point each cell leaves free under itself and serves as the
    // separator, which is why the table's own separators are off.
    table->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    table->setContentInset({kTopInset, 0, kBottomInset, 0});
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    // Must stay equal to HNPFollowViewCell::kHeight, also 64, since the cell's subviews are placed
    // for that height.
    table->rowHeight = kRowHeight;
    HNPFollowViewCell::registerIn(*table);
}

void HNPFollowViewController::viewWillAppear(bool animated)
{
    KRTableViewController::viewWillAppear(animated);
    showPlaceholders();
    // A visitor gets only the placeholder. For a member the rows are read again, which picks up
    // changes made to the record while the page was away.
    if (!BrintUtil::isLogined())
        return;
    loadLoaclData();
    HNPTopWindowViewController::sharedInstance()->setStatusBarStyle(
        HNPTopWindowViewController::StatusBarStyleDefault);
}

// Needs both views from viewDidLoad(). For a visitor the empty view keeps its state, because the
// login view was added after it with the same bounds and covers it.
void HNPFollowViewController::showPlaceholders()
{
    const bool member = BrintUtil::isLogined();
    noLoginView_->setHidden(member);
    if (member)
        noFollowView_->setHidden(recordHasItems());
}

void HNPFollowViewController::addNotify()
{
    loginObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        NotifyNames::kUserLoginStatus, [this](const base::Notification&) { setupDidLoginVc(); });
}

// Three cases: a new identity that is logged in loads its own record, a new identity that is a
// visitor gets an empty table, and an unchanged identity only has its rows drawn again.
void HNPFollowViewController::setupDidLoginVc()
{
    showPlaceholders();
    // Another identity's rows never stay: a long press on them would write into this one's record.
    if (rowsUid_ != BrintUtil::getUdidStr()) {
        // The empty list for a visitor also goes through showItems(), because that stamps rowsUid_
        // with the new identity; otherwise the next notification would take the rows for someone
        // else's again.
        if (BrintUtil::isLogined())
            loadLoaclData();
        else
            showItems(base::Json::array(), rowOfRecordItem);
        return;
    }
    tableView()->reloadData();
}

void HNPFollowViewController::clickLoginView()
{
    ScreenRouter::shared().open(
        routes::kLogin, base::Json::object(), sharedController(), ScreenRouter::How::Present);
}

// ---- Rows -----------------------------------------------------------------------------------

void HNPFollowViewController::showItems(const base::Json& list, RowOfItem rowOfItem)
{
    modelArrayM_.clear();
    // displayOrder() gives indexes into the list, which itself stays unsorted. Items refused by
    // rowOfItem are left out, so a row's index says nothing about its item's place in the list.
    for (const std::size_t index : PindaoCacher::displayOrder(list)) {
        if (std::optional<HNPFollowViewCellModel> row = rowOfItem(list[index]))
            modelArrayM_.push_back(std::move(*row));
    }
    rowsUid_ = BrintUtil::getUdidStr();
    tableView()->reloadData();
}

void HNPFollowViewController::showRecord()
{
    showItems(PindaoCacher::getPindaoList().value_or(base::Json::array()), rowOfRecordItem);
}

void HNPFollowViewController::loadLoaclData()
{
    // The rows mirror the record: with nothing followed none stay while the service is asked.
    showRecord();
    // Asks right away instead of leaving an empty page until the next timed request.
    if (!recordHasItems())
        requestData();
}

void HNPFollowViewController::requestData()
{
    // Taken before sending and carried into the callback, so it stands for the record as it was
    // when the list was asked for. Taken in the reply, it would miss changes made while waiting.
    const PindaoCacher::ListTicket ticket = PindaoCacher::serviceListTicket();
    ActionRequest::send(requestScope(), channels::FetchFollowedChannels{BrintUtil::getUdidStr()},
        [this, ticket](const ActionResult<base::Json>& result) { handleFollowList(ticket, result); });
}

void HNPFollowViewController::handleFollowList(
    const PindaoCacher::ListTicket& ticket, const ActionResult<base::Json>& result)
{
    // A failed request changes nothing on the page; the next timer tick asks again.
    if (!result.isDone())
        return;
    // A list without one followed channel in its entries is a failed reply: rows and record stay.
    const base::Json& list = result.data();
    if (!PindaoCacher::isUsableServiceList(list))
        return;
    // Rows built from the service's list keep its unread counts, which rows from the record leave
    // empty.
    if (PindaoCacher::applyServiceList(ticket, list)) {
        showItems(list, rowOfServiceItem);
    } else {
        // The record holds news the service has not heard of yet: it stays what is shown.
        showRecord();
    }
    // Comes last because the empty view depends on whether the record holds items, and the reply
    // may just have changed that.
    showPlaceholders();
}

// ---- Table ----------------------------------------------------------------------------------

long HNPFollowViewController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(modelArrayM_.size());
}

double HNPFollowViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> HNPFollowViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<HNPFollowViewCell>(
        tableView, HNPFollowViewCell::kReuseIdentifier, indexPath, [&] { return HNPFollowViewCell::make(); });
    // An index outside the rows leaves the cell without a new model instead of reading past the
    // vector.
    if (rowAt(modelArrayM_, indexPath))
        cell->setModel(modelArrayM_[indexPath.row]);
    // A clear selection background, so that selecting a row does not paint over its white or
    // pinned grey.
    auto clear = std::make_shared<ui::View>();
    clear->setBackgroundColor(ui::Color::clear());
    cell->setSelectedBackgroundView(clear);
    return cell;
}

void HNPFollowViewController::didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, false);
    if (!rowAt(modelArrayM_, indexPath))
        return;
    const HNPFollowViewCellModel& row = modelArrayM_[indexPath.row];
    HNPCircleJumpTool::jumpWithId(row.ID, navigationController(), row.title);
}

// ---- Long-press menu ------------------------------------------------------------------------

void HNPFollowViewController::addGesture()
{
    longPress_ = std::make_shared<ui::LongPressGestureRecognizer>();
    longPress_->minimumPressDuration = kLongPressDuration;
    auto self = std::static_pointer_cast<HNPFollowViewController>(shared_from_this());
    longPress_->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self));
    longPress_->addTarget([this](ui::GestureRecognizer& recognizer) { gestureLongPress(recognizer); });
    tableView()->addGestureRecognizer(longPress_);
}

void HNPFollowViewController::gestureLongPress(ui::GestureRecognizer& recognizer)
{
    // Only the press that begins opens a menu, and only one menu at a time.
    if (clicked_ || recognizer.state() != ui::GestureState::Began)
        return;
    // Stays set while the menu is open and makes further presses return early. tagClick() clears
    // it when no row was hit, otherwise setLongClickGesture() does.
    clicked_ = true;
    auto table = tableView();
    // The point is taken in the table's own coordinates, as the row lookup expects. A press beside
    // the rows gives no index path, and currentRow_ then keeps its old value.
    longClickIndexPath_ = table->indexPathForRowAtPoint(recognizer.locationInView(table.get()));
    if (longClickIndexPath_)
        currentRow_ = longClickIndexPath_->row;
    tagClick();
}

void HNPFollowViewController::tagClick()
{
    const HNPFollowViewCellModel* pressed
        = longClickIndexPath_ ? rowAt(modelArrayM_, *longClickIndexPath_) : nullptr;
    if (!pressed) {
        // No menu opens here, so nothing else would clear the flag and later long presses would be
        // ignored.
        clicked_ = false;
        return;
    }
    const HNPFollowViewCellModel& row = *pressed;
    // The rows may be rebuilt and re-sorted while the menu is open: the choice finds its channel again.
    menuChannel_ = MenuChannel{rowsUid_, row.ID};
    // The titles double as the menu's commands: postManagerView() compares the chosen title with
    // the same localized strings, so a wording changed here must change there too.
    base::Json items = base::Json::array();
    items.push_back({{"title", localized("取消关注")}, {"image", ""}});
    items.push_back({{"title", localized(row.top_pindao ? "取消置顶" : "置顶")}, {"image", ""}});
    auto self = std::static_pointer_cast<HNPFollowViewController>(shared_from_this());
    auto menu = std::make_shared<PostManagerView>(
        items, std::static_pointer_cast<PostManagerViewDelegate>(self), PostManagerView::Form::LongClick);
    menu->show();
}

void HNPFollowViewController::setLongClickGesture()
{
    clicked_ = false;
}

void HNPFollowViewController::postManagerView(PostManagerView&, const std::string& selectedButtonTitle)
{
    // The pressed channel where it is now; a channel gone from the rows (or rows of another identity)
    // gets nothing.
    if (!menuChannel_ || menuChannel_->uid != rowsUid_)
        return;
    const auto at = std::find_if(modelArrayM_.begin(), modelArrayM_.end(),
        [this](const HNPFollowViewCellModel& row) { return row.ID == menuChannel_->id; });
    if (at == modelArrayM_.end())
        return;
    // Taken from the search, not from the press: a channel pressed at row 3 may be at row 0 by
    // now.
    currentRow_ = at - modelArrayM_.begin();
    if (selectedButtonTitle == localized("取消关注")) {
        // The record is changed first, while the iterator still points at the row whose ID is
        // needed. showPlaceholders() follows at the end because it reads the record: unfollowing
        // the last channel brings up the empty view.
        PindaoCacher::unfocusPindao(PindaoCacher::kPindaoFocusKind, at->ID);
        PindaoCacher::uploadToNetwork();
        modelArrayM_.erase(at);
        tableView()->reloadData();
        showPlaceholders();
    } else if (base::startsWith(selectedButtonTitle, localized("取消置顶"))) {
        // Moved out before erase(), which invalidates the iterator. The unpinned row goes to the
        // very end for now: with A and B pinned and C not, unpinning A shows B, C, A until
        // showItems() next applies the display order.
        HNPFollowViewCellModel row = std::move(*at);
        row.top_pindao = false;
        modelArrayM_.erase(at);
        modelArrayM_.push_back(row);
        tableView()->reloadData();
        storePinned(row);
    } else if (base::startsWith(selectedButtonTitle, localized("置顶"))) {
        // The newly pinned row goes ahead of the ones already pinned, again until the next
        // showItems() sorts them.
        HNPFollowViewCellModel row = std::move(*at);
        row.top_pindao = true;
        modelArrayM_.erase(at);
        modelArrayM_.insert(modelArrayM_.begin(), row);
        tableView()->reloadData();
        storePinned(row);
    }
}

// There is no separate write for the flag: the channel is followed again with everything its row
// holds, so a field left out here would be missing from the new item.
void HNPFollowViewController::storePinned(const HNPFollowViewCellModel& row)
{
    PindaoCacher::LongItem more;
    more.setTop = row.top_pindao;
    more.newPostDesc = row.desc;
    more.creatTime = base::Json(row.create_time);
    // Both counts are written as the row has them, which is empty text for a row that came from
    // the record.
    more.unread_cnt = base::Json(row.unread_cnt);
    more.post_num = base::Json(row.post_num);
    more.newImageId = base::Json(row.img_id);
    // Following again in the long form replaces the channel's item.
    PindaoCacher::focusPindao(base::Json(row.title), std::string(PindaoCacher::kPindaoFocusKind),
        base::Json(base::longLongValue(base::Json(row.ID))),
        base::Json(base::longLongValue(base::Json(row.img_id))), row.desc, more);
    // Comes after focusPindao(), so that what is sent already holds the changed flag.
    PindaoCacher::uploadToNetwork();
}
