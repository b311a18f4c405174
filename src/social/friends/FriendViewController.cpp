/*
 * Shows the friends page as one flat list: the function row, then three group headers, with each
 * group's members placed directly behind their header. Collapsed members stay in the list at
 * height 0, so a table row is always an index into dataArray_. Tapping a header flips its group
 * and, on expanding, asks the server for members, which handleGroupReply counts and processResult
 * inserts. News notifications update the headers and the badge; a login change rebuilds the list.
 */
#include "social/friends/FriendViewController.h"

#include "messaging/public/HNPMsgCacher.h"
#include "social/PersonageActions.h"
#include "social/personal/PersonageSlideVC.h"
#include "uikit/controls/TableSeparator.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "base/SaturatingSum.h"
#include "core/app/NotifyNames.h"
#include "core/net/NetRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

// The position is the group's kind, the number sent to the server, so the order must not change.
// These are keys; groupTitle translates them when called.
const char* const kGroupTitles[] = {textKey("朋友"), textKey("网友"), textKey("陌生人")};

// A kind outside 0 to 2 takes the last title: groupTitle(7) gives the same as groupTitle(2).
std::string groupTitle(int kind)
{
    return localized(kGroupTitles[kind >= 0 && kind < 3 ? kind : 2]);
}

} // namespace

FriendViewController::FriendViewController()
    : ui::TableViewController(ui::TableViewStyle::Plain)
{
}

void FriendViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    auto table = tableView();
    table->setBackgroundColor(ui::Color::white(1));
    FriendFuncItemCell::registerIn(*table);
    FriendTabCell::registerIn(*table);
    FriendItemCell::registerIn(*table);
    progressView_ = progressline::make(ui::Screen::main().bounds().width());
    table->addSubview(progressView_);
    // The headers must exist before the first reload and before processUserNews runs, which writes
    // into them.
    initData();
    // The page asks for nothing at load: the line runs its quick finish at once.
    progressline::show(*progressView_);
    progressline::dismiss(*progressView_);
    table->reloadData();
    separator::bottomSeparatorHidden(*table);

    auto& centre = base::NotificationCenter::defaultCenter();
    // Both handlers capture the bare this, so neither registration may outlive the page; the two
    // members keep what addObserver returns.
    newsObserver_ = centre.addObserver(
        NotifyNames::kUserNews, [this](const base::Notification& note) { processUserNews(note.userInfo); });
    loginObserver_ = centre.addObserver(
        NotifyNames::kUserLoginStatus, [this](const base::Notification&) { processUserLoginStatus(); });
    // One pass with no news at load takes the page through the same badge and reload path as a
    // notification.
    processUserNews(nullptr);
}

// Returns the page to its first state: loaded members are dropped, groups are collapsed and their
// marks cleared. The first two group headers are also kept as members, because processUserNews
// writes their counts; the array shares the same objects, so such a write shows at the next
// reload.
void FriendViewController::initData()
{
    dataArray_.clear();
    reqsDic_ = std::make_shared<FriendHeader>(
        FriendHeader{localized("好友请求"), "kwm_friend_req.png", localized("处理好友请求"), 0});
    dataArray_.push_back({FriendDataItem::Function, reqsDic_, {}, true});
    goodFriendDic_ = std::make_shared<FriendHeader>(FriendHeader{groupTitle(GoodFriends), "", "", 0});
    dataArray_.push_back({FriendDataItem::Group, goodFriendDic_, {}, false});
    netFriendDic_ = std::make_shared<FriendHeader>(FriendHeader{groupTitle(NetFriends), "", "", 0});
    dataArray_.push_back({FriendDataItem::Group, netFriendDic_, {}, false});
    dataArray_.push_back({FriendDataItem::Group,
        std::make_shared<FriendHeader>(FriendHeader{groupTitle(Strangers), "", "", 0}), {}, false});
    // The counts have to go with the rows. Left at 20, a count would make request() refuse begin
    // 0, and the emptied group would stay empty.
    counts_ = {0, 0, 0};
}

// A zero count leaves a group's mark as it was, so a later notification without new members does
// not wipe a mark not yet looked at. Expanding the group is what clears it.
void FriendViewController::processUserNews(const base::Json& news)
{
    if (const int64_t gfNew = base::longLongValue(news, "gf_new"); gfNew != 0 && goodFriendDic_)
        goodFriendDic_->news = gfNew;
    if (const int64_t nfNew = base::longLongValue(news, "nf_new"); nfNew != 0 && netFriendDic_)
        netFriendDic_->news = nfNew;
    // The badge shows a 32-bit count: a larger one shows as the largest.
    const int32_t total = base::saturatingSum({base::longLongValue(news, "feed_cnt"),
        base::longLongValue(news, "freq_cnt"), base::longLongValue(news, "umsg_new"),
        base::longLongValue(news, "gf_new"), base::longLongValue(news, "nf_new")});
    // Counts of 1, 2, 0, 3 and 0 show as "6"; a total below 1 gives an empty badge text.
    const std::string badge = total >= 1 ? std::to_string(total) : std::string();
    // A tab shows its navigation controller's item. In the chat container that controller is
    // presented and shows in no bar: the container shows the page's own item on its title.
    tabBarItem().setBadgeValue(badge);
    if (auto navigation = navigationController())
        navigation->tabBarItem().setBadgeValue(badge);
    if (isViewLoaded())
        tableView()->reloadData();
}

void FriendViewController::processUserLoginStatus()
{
    initData();
    tableView()->reloadData();
}

long FriendViewController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(dataArray_.size());
}

// A header keeps its height in either state, since its showFlag means expanded. For other rows the
// flag means visible, and a hidden one gets height 0 instead of leaving the array.
double FriendViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto* item_ = rowAt(dataArray_, indexPath);
    if (!item_)
        return 0;
    const FriendDataItem& item = *item_;
    switch (item.flag) {
    case FriendDataItem::Group:
        return FriendTabCell::kHeight;
    case FriendDataItem::Function:
        return item.showFlag ? FriendFuncItemCell::kHeight : 0;
    default:
        return item.showFlag ? FriendItemCell::kHeight : 0;
    }
}

// The row's flag picks the cell class; frame and visibility are then set in one place for all
// three kinds.
std::shared_ptr<ui::TableViewCell> FriendViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto* item_ = rowAt(dataArray_, indexPath);
    if (!item_)
        return ui::TableViewController::cellForRowAtIndexPath(tableView, indexPath);
    const FriendDataItem& item = *item_;
    const double height = heightForRowAtIndexPath(tableView, indexPath);
    std::shared_ptr<ui::TableViewCell> shown;
    if (item.flag == FriendDataItem::Function) {
        auto cell = dequeue<FriendFuncItemCell>(tableView, FriendFuncItemCell::kReuseIdentifier, indexPath);
        // The mark depends on the stored number of friendship requests, read anew each time the
        // row is drawn, and not on the header's news field.
        cell->configure({*item.header, HNPMsgCacher::getAllFrientRequest() >= 1});
        shown = cell;
    } else if (item.flag == FriendDataItem::Group) {
        auto cell = dequeue<FriendTabCell>(tableView, FriendTabCell::kReuseIdentifier, indexPath);
        cell->configure(item);
        shown = cell;
    } else {
        auto cell = dequeue<FriendItemCell>(tableView, FriendItemCell::kReuseIdentifier, indexPath);
        cell->configure(item.member);
        shown = cell;
    }
    // Rows of height 0 are hidden as well, so their contents cannot show over their neighbours.
    // The flag is set both ways because a reused cell may come from a collapsed row.
    shown->setFrame({0, 0, shown->frame().width(), height});
    shown->setHidden(height == 0);
    return shown;
}

// Acts by the kind of row: the function row opens the requests, a header flips its group, a member
// opens their page. The reload at the end applies the changed heights and marks.
void FriendViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    if (!rowAt(dataArray_, indexPath))
        return;
    const size_t index = static_cast<size_t>(indexPath.row);
    FriendDataItem& item = dataArray_[index];
    if (item.flag == FriendDataItem::Function) {
        if (item.header->title == localized("好友请求"))
            intoFriendReq();
    } else if (item.flag == FriendDataItem::Group) {
        item.showFlag = !item.showFlag;
        const bool shown = item.showFlag;
        // A pointer of its own keeps the header valid even if the array changes during request().
        const std::shared_ptr<FriendHeader> header = item.header;
        // Runs to the next header or the end. With the function row at 0, headers at 1, 4 and 5
        // and members at 2 and 3, a tap on row 1 changes 2 and 3 and stops at 4.
        for (size_t next = index + 1;
             next < dataArray_.size() && dataArray_[next].flag != FriendDataItem::Group; ++next)
            dataArray_[next].showFlag = shown;
        // Collapsing asks for nothing. Expanding always calls request(), which itself turns down a
        // page already counted.
        if (shown) {
            request(getFriendUrlKind(header->title), 0);
            header->news = 0;
        }
    } else {
        intoUserPage(std::to_string(item.member.uid));
    }
    tableView.reloadData();
}

// The reverse of groupTitle, working on translated text. It needs the titles to differ in every
// language; a title it does not know counts as Strangers.
int FriendViewController::getFriendUrlKind(const std::string& title)
{
    if (title == localized("朋友"))
        return GoodFriends;
    if (title == localized("网友"))
        return NetFriends;
    return Strangers;
}

void FriendViewController::request(int kind, long begin)
{
    // With 20 members counted, begin 0 is refused and begin 20 passes, since 20 is not greater
    // than 20. A group with a count of 0 is asked for again at every expansion.
    if (kind < 0 || kind > 2 || countOf(kind) > begin)
        return;
    ActionRequest::send(requestScope(), personage::FetchFriendGroup{BrintUtil::getUdidStr(), kind, begin, kGroupLength},
        [this, kind, begin](const ActionResult<base::Json>& result) { handleGroupReply(kind, begin, result); });
}

// A failed reply changes nothing, so the count stays and the next expansion can ask again.
void FriendViewController::handleGroupReply(int kind, long begin, const ActionResult<base::Json>& result)
{
    if (kind < 0 || kind > 2 || !result.isDone())
        return;
    const base::Json& list = result.data();
    // Counts the elements received, before processResult leaves out those that cannot be read; the
    // count can therefore exceed the rows added.
    counts_[static_cast<size_t>(kind)] += static_cast<long>(list.size());
    processResult(kind, begin, list);
}

void FriendViewController::processResult(int kind, long, const base::Json& list)
{
    const std::string title = groupTitle(kind);
    for (size_t index = 0; index < dataArray_.size(); ++index) {
        // This reference points into dataArray_, and the insert below may move the storage. It
        // must not be used after the insert; the loop ends right there.
        const FriendDataItem& header = dataArray_[index];
        if (header.flag != FriendDataItem::Group || header.header->title != title)
            continue;
        std::vector<FriendDataItem> rows;
        // New rows take the header's present state: if the group was collapsed while the reply was
        // on its way, they arrive hidden.
        for (const auto& element : list)
            if (auto member = members::FriendMember::fromJson(element))
                rows.push_back({FriendDataItem::Member, nullptr, std::move(*member), header.showFlag});
        // With the header at index 1, the new rows begin at index 2, directly below it, and later
        // groups move down.
        dataArray_.insert(
            dataArray_.begin() + static_cast<std::ptrdiff_t>(index) + 1, rows.begin(), rows.end());
        break;
    }
    if (isViewLoaded())
        tableView()->reloadData();
}

void FriendViewController::intoUserPage(const std::string& uid)
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto page = PersonageSlideVC::initWithUserId(uid);
    page->setTitle(localized("个人主页"));
    // Set before the push, since it governs how the page is shown when pushed.
    page->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(page, true);
}

// Without a navigation controller, or if the router gives no page, the tap has no effect.
void FriendViewController::intoFriendReq()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // The route titles the page.
    auto requests = ScreenRouter::shared().make(routes::kFriendRequests, base::Json::object());
    if (!requests)
        return;
    navigation->pushViewController(requests, true);
}
