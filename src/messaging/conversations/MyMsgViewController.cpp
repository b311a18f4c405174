/*
 * Keeps one conversation in dataList_, oldest first, and shows it as a table of bubbles. Pages
 * enter at the front through loadPage and handlePageReply; the member's own sent messages are
 * added at the back by sendMsgSuccess. isLoading_ admits one request at a time, while isRestart_
 * remembers that the next must begin at 0, so news arriving during a request is served when its
 * reply lands. A timer, set anew whenever the list changes, keeps the shown times current while
 * the page is on screen. Keyboard notifications shift the table by a transform, and
 * keyboardBeside_ holds a height whose shift was put off.
 */
#include "messaging/conversations/MyMsgViewController.h"

#include "messaging/MessagingActions.h"
#include "messaging/unread/NotifyCenter.h"

#include "uikit/pictures/LookPictureVC.h"
#include "uikit/refresh/RefreshControls.h"
#include "uikit/screens/HNPTopWindowViewController.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/TimeUtil.h"
#include "core/util/Wording.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/TextView.h"

#include <algorithm>
#include <optional>

// Passes the input's events on to the screen through a bare reference, so it must not be called
// once the screen is gone. The screen keeps it in inputDelegate_.
class MyMsgViewController::InputDelegate : public ui::TextViewDelegate {
public:
    explicit InputDelegate(MyMsgViewController& screen)
        : screen_(screen)
    {
    }
    bool shouldChangeTextInRange(ui::TextView&, base::Utf16Range, const std::string& replacement) override
    {
        return screen_.shouldChangeInput(replacement);
    }
    void textViewDidChange(ui::TextView&) override
    {
        if (screen_.boxView_)
            screen_.boxView_->textViewDidChange();
    }
    void textViewDidBeginEditing(ui::TextView&) override
    {
        if (auto& box = screen_.boxView_) {
            box->addBtn()->setSelected(false);
            box->faceBtn()->setSelected(false);
            box->voiceBtn()->setSelected(false);
        }
    }

private:
    MyMsgViewController& screen_;
};

MyMsgViewController::MyMsgViewController(std::string toUid, std::string toName)
    : to_uid_(std::move(toUid))
    , to_name_(std::move(toName))
{
}

MyMsgViewController::~MyMsgViewController() = default;

void MyMsgViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    // A title set before the view loads wins over the one made from the member's name.
    if (title().empty())
        setTitle(joinedWords(QLLocalizable::localizedString("私信"), to_name_));
    // Must be set before the header starts refreshing below, since loadPage sends it with the
    // request.
    tvx_udid_ = BrintUtil::getUdidStr();
    navigationItem().setBackBarButtonItem(
        std::make_shared<ui::BarButtonItem>("", ui::BarButtonItem::Action()));
    auto self = sharedAs<MyMsgViewController>();
    const ui::Rect bounds = view()->bounds();

    tableView_ = std::make_shared<ui::TableView>(bounds, ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    tableView_->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableView_->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    // The table runs the full height beneath the box, so 49 points of inset against the box's 44
    // let the last bubble rest 5 points above it.
    tableView_->setContentInset({0, 0, 49, 0});
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    tableView_->registerClass<MyMsgLeftCell>(MyMsgLeftCell::kReuseIdentifier);
    tableView_->registerClass<MyMsgRightCell>(MyMsgRightCell::kReuseIdentifier);
    view()->addSubview(tableView_);

    // First load and pull-down share this callback: an empty list makes loadPage begin at 0, a
    // list of 10 makes it begin at 10.
    header_ = RefreshControls::installPlainHeader(*tableView_, [this] { loadPage(); });
    header_->beginRefreshing();

    if (!boxView_) {
        boxView_ = std::make_shared<MsgBoxView>(
            ui::Rect{0, bounds.height() - kBoxHeight, bounds.width(), kBoxHeight});
        boxView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
        boxView_->setBackgroundColor(ui::Color::rgb(241, 241, 241));
        boxView_->delegate = self;
        boxView_->msgDelegate = std::static_pointer_cast<MsgBoxViewDelegate>(self);
        boxView_->toUid = to_uid_;
        inputDelegate_ = std::make_shared<InputDelegate>(*this);
        boxView_->inputTV()->setDelegate(inputDelegate_);
        view()->addSubview(boxView_);
    }
    // The table fills the whole view, so the box has to lie above it to be seen and touched.
    view()->bringSubviewToFront(boxView_);

    auto& centre = base::NotificationCenter::defaultCenter();
    newsToken_ = centre.addObserver(
        NotifyCenter::userNotifyKey(), [this](const base::Notification& n) { requestMessage(n); });
    showToken_ = centre.addObserver(
        ui::Keyboard::kWillShow, [this](const base::Notification& n) { keyboardWillShow(n); });
    hideToken_ = centre.addObserver(
        ui::Keyboard::kWillHide, [this](const base::Notification& n) { keyWillChange(n); });

    if (!BrintUtil::isLogined())
        ScreenRouter::shared().open(routes::kLogin, base::Json::object(), self, ScreenRouter::How::Present);
}

void MyMsgViewController::viewWillAppear(bool animated)
{
    KRViewController::viewWillAppear(animated);
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    // Has to come before refreshTimes, which ends in scheduleTimes, and that sets no timer while
    // this is false.
    onScreen_ = true;
    refreshTimes();
}

void MyMsgViewController::viewDidDisappear(bool animated)
{
    KRViewController::viewDidDisappear(animated);
    // A reply that lands while the page is hidden then sets no timer; viewWillAppear brings the
    // times up to date again.
    onScreen_ = false;
    timesTimer_.invalidate();
}

// Reloads only if some text really changed, but schedules in either case, since the timer that led
// here is spent.
void MyMsgViewController::refreshTimes()
{
    bool changed = false;
    for (const auto& chat : dataList_) {
        std::string shown = TimeUtil::getFriendlySimpleTime(static_cast<long long>(chat->createTime));
        if (shown != chat->combinationCreateTime) {
            chat->combinationCreateTime = std::move(shown);
            changed = true;
        }
    }
    if (changed && tableView_) {
        // The rows keep their heights: only their time lines change.
        const ui::Point offset = tableView_->contentOffset();
        tableView_->reloadData();
        tableView_->setContentOffset(offset);
    }
    scheduleTimes();
}

void MyMsgViewController::scheduleTimes()
{
    // Dropping the old timer first keeps at most one pending, however often the list changes.
    timesTimer_.invalidate();
    if (!onScreen_)
        return;
    // A friendly time moves on each minute for its first hour and each hour for its first day (then it
    // is a date): the next change is the soonest such step of any message held.
    const long long now = TimeUtil::getCurrentTimestamp();
    std::optional<long long> next;
    for (const auto& chat : dataList_) {
        const auto time = static_cast<long long>(chat->createTime);
        long long age = 0;
        // The checked subtraction keeps an extreme time from overflowing. Messages a day old or
        // more no longer count, so a list of only such messages sets no timer.
        if (__builtin_sub_overflow(now, time, &age) || age >= 86400)
            continue;
        const long long step = age < 3600 ? 60 : 3600;
        // An age of 130 gives time + (2 + 1) * 60, the step at 180 seconds, 50 from now; an age of
        // 4000 gives time + 7200, 3200 from now. A message dated ahead of the clock has a negative
        // age and takes the first branch.
        const long long at = age < 60 ? time + 60 : time + (age / step + 1) * step;
        if (!next || at < *next)
            next = at;
    }
    if (!next)
        return;
    // The clock is read a second time here and may have passed the step meanwhile; the wait is
    // then 0 rather than negative.
    const double wait = std::max(0.0, static_cast<double>(*next) - TimeUtil::getCurrentTimestampDouble());
    timesTimer_
        = base::RunLoop::main().schedule(wait, false, requestScope().guard([this] { refreshTimes(); }));
}

void MyMsgViewController::loadPage()
{
    // A call during a request is dropped, but a due restart is not lost: isRestart_ is cleared
    // only below this check, and handlePageReply looks at it again.
    if (isLoading_)
        return;
    isLoading_ = true;
    // Taking the flag as the request leaves lets news that comes during the transfer set it
    // afresh.
    const bool restart = std::exchange(isRestart_, false);
    const long begin = restart ? 0 : static_cast<long>(dataList_.size());
    // A failed transfer reads as a page without an answer.
    ActionRequest::send(requestScope(),
        messagingactions::FetchChatPage{tvx_udid_, to_uid_, begin, kPageLength},
        [this, restart](const ActionResult<ChatPage>& result) { handlePageReply(result.data(), restart); });
}

// Takes the reply in three stages: the list, then the table with its offset, then the timer and
// any restart that came due meanwhile. isLoading_ has to fall first, or the loadPage at the end
// would return at once.
void MyMsgViewController::handlePageReply(const ChatPage& page, bool restart)
{
    isLoading_ = false;
    // The messages held stay as they are. The flag is or-ed so that a restart noted during the
    // transfer survives, and the return before the final loadPage keeps a failing service from
    // being asked in a loop.
    if (!page.answered) {
        // A restart that failed is still due.
        isRestart_ = isRestart_ || restart;
        if (header_)
            header_->endRefreshing();
        return;
    }
    // Cleared only now that an answer is here, so the old messages stay visible during the
    // transfer.
    if (restart)
        dataList_.clear();
    // The sum uses the same rowHeight as heightForRowAtIndexPath, so it equals the height the
    // table gains above the old rows.
    double added = 0;
    for (const auto& chat : page.chats)
        added += chat->rowHeight();
    // Must be read before the insert, after which the list may no longer be empty. A first page
    // counts as not older and so goes to the bottom.
    const bool older = !restart && !dataList_.empty();
    dataList_.insert(dataList_.begin(), page.chats.begin(), page.chats.end());
    if (tableView_) {
        // Taken before the reload. With the offset at 0 and a page 600 points tall, the table is
        // put at 600, where the former first row now begins.
        const ui::Point offset = tableView_->contentOffset();
        tableView_->reloadData();
        // An older page grows the conversation upwards: what was on screen stays there.
        if (older && added > 0)
            tableView_->setContentOffset({offset.x, offset.y + added});
    }
    firstLogin_ = true;
    // The newest page shows its newest message, whatever the service says of older ones.
    if (!older || (dataList_.size() < 11 && page.notHave == 0))
        base::RunLoop::main().post(requestScope().guard([this] { gotoBottom(); }));
    if (header_)
        header_->endRefreshing();
    // The timer may have been set for a message that a restart just dropped, or there may be none
    // yet.
    scheduleTimes();
    // News that came while an older page was on its way.
    if (isRestart_)
        loadPage();
}

void MyMsgViewController::gotoBottom()
{
    if (!tableView_ || dataList_.empty())
        return;
    // sendMsgSuccess only appends to the list, so the table must learn of the new row before the
    // scroll names it; outgrows also needs the new content height.
    tableView_->reloadData();
    // A conversation that grew past the keyboard while it showed goes up now, as it would have had
    // it been that tall when the keyboard came.
    if (keyboardBeside_ > 0 && outgrows(keyboardBeside_)) {
        // Zeroing the height afterwards marks the shift as done, so later messages do not repeat
        // it.
        tableView_->setTransform(gfx::AffineTransform::translation(0, -keyboardBeside_));
        keyboardBeside_ = 0;
    }
    tableView_->scrollToRow(
        {0, static_cast<long>(dataList_.size()) - 1}, ui::TableViewScrollPosition::Bottom, false);
}

void MyMsgViewController::requestMessage(const base::Notification& notification)
{
    if (!notification.userInfo.is_object() || base::longLongValue(notification.userInfo, "umsg_new") < 1)
        return;
    // Set before the call, so that a request already under way leaves the restart due.
    isRestart_ = true;
    loadPage();
}

void MyMsgViewController::sendMsgSuccess(const std::string& msgId, const std::string& msg)
{
    // An empty conversation fetches the newest page instead of adding an echo.
    if (dataList_.empty()) {
        isRestart_ = true;
        loadPage();
        return;
    }
    std::string text = msg;
    // A voice message gets its tag from the box's fields, which are emptied only after they are
    // read; left filled, they would tag the next text message too.
    if (boxView_ && boxView_->xkind == "audio") {
        text += KRChat::voiceTag(boxView_->xid, boxView_->xlen);
        boxView_->xkind.clear();
        boxView_->xid.clear();
        boxView_->xlen.clear();
    }
    const auto session = SQLDataBase::session();
    dataList_.push_back(KRChat::prepared(KRChat::sentRecord(tvx_udid_, text, msgId,
        session ? base::longLongValue(*session, "img_id") : 0, TimeUtil::getCurrentTimestamp())));
    gotoBottom();
    // The new message steps after 60 seconds, while the timer may be waiting for an hourly step or
    // not be set at all.
    scheduleTimes();
}

void MyMsgViewController::myMsgCellClickImage(const base::Json& info)
{
    std::vector<std::string> addresses;
    if (const base::Json* list = base::find(info, "imgUrlStrs"); list && list->is_array())
        for (const base::Json& address : *list)
            if (address.is_string())
                addresses.push_back(address.get<std::string>());
    auto viewer = std::make_shared<LookPictureVC>(std::move(addresses), base::intValue(info, "index"));
    viewer->hidesBottomBarWhenPushed = true;
    presentViewController(viewer, true);
}

bool MyMsgViewController::shouldChangeInput(const std::string& replacement)
{
    // Only a replacement that is exactly one line feed means Send; pasted text with line feeds
    // inside it is taken as typing.
    if (replacement != "\n")
        return true;
    if (!boxView_ || boxView_->inputTV()->text().empty()) {
        ui::AlertView::make(
            "", QLLocalizable::localizedString("输入内容为空!"), {}, QLLocalizable::localizedString("确定"))
            ->show();
        return false;
    }
    // The text stays until the message went through; the box clears it then.
    boxView_->sendMessage();
    return false;
}

long MyMsgViewController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(dataList_.size());
}

double MyMsgViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto* item = rowAt(dataList_, indexPath);
    if (!item)
        return 0;
    return (*item)->rowHeight();
}

std::shared_ptr<ui::TableViewCell> MyMsgViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto* item = rowAt(dataList_, indexPath);
    if (!item)
        return std::make_shared<ui::TableViewCell>();
    const auto& chat = *item;
    // The side is chosen by comparing the sender with the member's own id, held as text and read
    // here as a number.
    const bool own = chat->uid == base::longLongValue(base::Json(tvx_udid_));
    std::shared_ptr<MyMsgLeftCell> cell;
    if (own)
        cell = dequeue<MyMsgRightCell>(tableView, MyMsgRightCell::kReuseIdentifier, indexPath);
    else
        cell = dequeue<MyMsgLeftCell>(tableView, MyMsgLeftCell::kReuseIdentifier, indexPath);
    cell->gestureDelegate = std::static_pointer_cast<MyMsgLeftCellDelegate>(sharedAs<MyMsgViewController>());
    cell->setChat(chat);
    cell->updateUI();
    cell->setBackgroundColor(ui::Color::clear());
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    auto head = cell->headButton();
    head->setTag(static_cast<int>(chat->uid));
    // A reused cell still carries the target of its former row, and a tap would open that member's
    // page as well.
    head->removeAllTargets();
    const int64_t uid = chat->uid;
    head->addTarget(ui::TouchUpInside, [this, uid](ui::Control&) { openPersonalPage(uid); });
    return cell;
}

void MyMsgViewController::openPersonalPage(int64_t uid)
{
    auto opened = ScreenRouter::shared().open(routes::kPersonalPage,
        base::Json{{"user_id", std::to_string(uid)}}, sharedController(), ScreenRouter::How::Push);
    if (opened.screen) {
        opened.screen->setTitle(QLLocalizable::localizedString("个人主页"));
        opened.screen->hidesBottomBarWhenPushed = true;
    }
}

// Giving up the focus hides the keyboard, whose notification then brings the table back through
// keyWillChange.
void MyMsgViewController::scrollViewWillBeginDragging(ui::ScrollView&)
{
    if (boxView_)
        boxView_->inputTV()->resignFirstResponder();
}

// A conversation too short to be covered stays where it is; its keyboard height is kept for
// gotoBottom, in case new messages make it outgrow the room.
void MyMsgViewController::keyboardWillShow(const base::Notification& notification)
{
    if (!tableView_)
        return;
    const double keyboard
        = ui::Keyboard::frameFromUserInfo(notification.userInfo, ui::Keyboard::kFrameBeginKey).height();
    if (outgrows(keyboard)) {
        keyboardBeside_ = 0;
        keyWillChange(notification);
    } else {
        keyboardBeside_ = keyboard;
    }
}

bool MyMsgViewController::outgrows(double keyboard) const
{
    // On a screen 667 points high with a keyboard of 216, the room is 667 - 64 - 216 - 44 = 343:
    // content of 400 outgrows it, content of 300 does not.
    const double room = ui::Screen::main().size().height - 64 - keyboard - kBoxHeight;
    return tableView_ && tableView_->contentSize().height > room;
}

void MyMsgViewController::keyWillChange(const base::Notification& notification)
{
    if (!tableView_)
        return;
    const ui::Rect end = ui::Keyboard::frameFromUserInfo(notification.userInfo, ui::Keyboard::kFrameEndKey);
    const double duration = base::doubleValue(notification.userInfo, ui::Keyboard::kDurationKey);
    // By the keyboard's top against the screen's bottom, where the table ends at rest.
    const double lift = std::min(0.0, end.minY() - ui::Screen::main().size().height);
    // With the keyboard gone, a height still put off must not lift the table later.
    if (lift == 0)
        keyboardBeside_ = 0;
    // The animation neither keeps the table alive nor touches one that is gone. The transform is
    // set outright, so repeated notifications do not add up.
    const std::weak_ptr<ui::View> table = tableView_;
    ui::View::animate(duration, [table, lift] {
        if (auto shown = table.lock())
            shown->setTransform(gfx::AffineTransform::translation(0, lift));
    });
}
