/*
 * Shows the member's conversations as a list and opens one when its row is tapped. The first rows
 * are requested as the page loads; later appearances and notifications of new messages request
 * them again. Each successful reply replaces list_ and reloads the table, whose cells are filled
 * from it. Since list_ can be replaced at any later reply, row actions must carry copies of what
 * they need, not references into it.
 */
#include "messaging/conversations/MyMsgTableVC.h"

#include "uikit/controls/RingedHead.h"

#include "messaging/MessagingActions.h"
#include "messaging/unread/NotifyCenter.h"

#include "richtext/core/Extention.h"
#include "uikit/controls/TableSeparator.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/text/LabelSize.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "base/Localized.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/TimeUtil.h"
#include "core/util/Wording.h"
#include "gfx/Font.h"
#include "gfx/TextMeasure.h"
#include "kits/ImageCache.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <utility>

MyMsgTableCell::MyMsgTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    auto content = contentView();
    RingedHead ringed = RingedHead::addTo(*content, ui::Color::rgb(200, 200, 200));
    headBg_ = ringed.ring;
    head_ = ringed.head;

    name_ = std::make_shared<ui::Label>(ui::Rect{75, 15, 150, 16});
    name_->setFont(gfx::Font::systemFont(15));
    name_->setTextColor(ui::Color::black());
    content->addSubview(name_);

    msgLabel_ = std::make_shared<ui::Label>(ui::Rect{75, 42, 237, 14});
    msgLabel_->setFont(gfx::Font::systemFont(13));
    msgLabel_->accessibilityIdentifier = "conversation-row-message";
    msgLabel_->setTextColor(ui::Color::rgb(152, 153, 154));
    content->addSubview(msgLabel_);

    timeLabel_ = std::make_shared<ui::Label>(ui::Rect{221, 16, 90, 12});
    timeLabel_->setFont(gfx::Font::systemFont(11));
    timeLabel_->setTextAlignment(gfx::TextAlignment::Right);
    content->addSubview(timeLabel_);

    // Room, once per row, for a face and Tibetan's taller letters: a row shown again measures nothing.
    // Measured only, never shown.
    msgLabel_->setAttributedText(Extention::stringWithText(wire("[f001]བསྒྲུབས་Ágy")));
    timeLabel_->setText(wire("བསྒྲུབས་12:00"));
    LabelSize::growToShowLetters(*msgLabel_);
    LabelSize::growToShowLetters(*timeLabel_);
    msgLabel_->setText("");
    timeLabel_->setText("");

    // With the time label's right edge at 311 the badge starts at 296 and ends at 310, one point
    // short of that edge.
    unreadLabel_ = std::make_shared<ui::Label>(ui::Rect{timeLabel_->frame().maxX() - 14 - 1, 42, 14, 14});
    unreadLabel_->setBackgroundColor(ui::Color::rgb(255, 0, 0));
    unreadLabel_->setTextColor(ui::Color::white(1));
    unreadLabel_->setFont(gfx::Font::systemFont(12));
    unreadLabel_->setTextAlignment(gfx::TextAlignment::Center);
    // Half the height of 14, so the ends are round at any width.
    unreadLabel_->setCornerRadius(7);
    unreadLabel_->setClipsToBounds(true);
    unreadLabel_->setHidden(true);
    content->addSubview(unreadLabel_);
}

void MyMsgTableCell::setNum(long n)
{
    num_ = std::min(n, kMaxNum);
    ui::Rect frame = unreadLabel_->frame();
    if (num_ < 1) {
        unreadLabel_->setText("");
        unreadLabel_->setHidden(true);
        // Back to the starting size, since a reused cell may still have the wide badge of another
        // row.
        unreadLabel_->setFrame({frame.origin, {14, 14}});
        return;
    }
    const std::string text = std::to_string(num_);
    unreadLabel_->setText(text);
    unreadLabel_->setHidden(false);
    // The digits' width is rounded up and gets 8 points of room: 13.2 becomes 14 and the badge 22.
    // The origin stays, so a wider badge grows to the right.
    const double width = std::ceil(
        gfx::measureText(text, unreadLabel_->font(), {ui::Screen::main().size().width, 0}, {.lineLimit = 1})
            .width);
    unreadLabel_->setFrame({frame.origin, {width + 8, 14}});
}

void MyMsgTableCell::show(const ConversationRow& row)
{
    showContent(row);
    // The whole picture fills the head, as in the conversation: an image would show at its pixel size, cut.
    kits::setBackgroundImage(*head_, ApiUrl::getImageUrlStrFromID(row.txId, 100), ui::StateNormal,
        gfx::Image::named("nm").value_or(gfx::Image()));
}

void MyMsgTableCell::showContent(const ConversationRow& row)
{
    name_->setText(row.name);
    msgLabel_->setAttributedText(Extention::stringWithText(row.msg));
    timeLabel_->setText(TimeUtil::getFriendlySimpleTime(static_cast<long long>(row.time)));
    timeLabel_->setTextColor(TimeUtil::is24Inner(static_cast<long long>(row.time))
            ? ui::Color::rgb(255, 0, 0)
            : ui::Color::rgb(85, 85, 85));
    // The tag is an int and can cut off a large id; the head's tap handler therefore captures the
    // full uid instead of reading the tag.
    head_->setTag(static_cast<int>(row.uid));
    // Clamped while still 64 bits wide, because long has 32 bits on some platforms and a huge
    // count could turn negative there. A negative count ends as -1, which setNum hides.
    setNum(row.msgNew != 0 ? static_cast<long>(std::clamp<int64_t>(row.msgNew, -1, kMaxNum)) : 0);
}

MyMsgTableVC::MyMsgTableVC()
    : KRTableViewController(ui::TableViewStyle::Plain)
{
}

MyMsgTableVC::~MyMsgTableVC() = default;

void MyMsgTableVC::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    // Only a default: a title the opener has already set stays.
    if (title().empty())
        setTitle(QLLocalizable::localizedString("私信"));
    auto table = tableView();
    table->separatorInset = {0, 73, 0, 0};
    request(kListKind, 0);
    // The handler uses this, so the observation must not outlive the page; its token is held as a
    // member for that reason.
    newsToken_ = base::NotificationCenter::defaultCenter().addObserver(
        NotifyCenter::userNotifyKey(), [this](const base::Notification& n) { requestMessage(n); });
    separator::bottomSeparatorHidden(*table);
    table->registerClass<MyMsgTableCell>(MyMsgTableCell::kReuseIdentifier);
}

void MyMsgTableVC::viewWillAppear(bool animated)
{
    KRTableViewController::viewWillAppear(animated);
    // The first time the list was asked for as the page loaded.
    if (std::exchange(appeared_, true))
        request(kListKind, 0);
}

void MyMsgTableVC::request(long kind, long begin)
{
    // Not guarded: each notification asks again and the last reply to arrive wins.
    ActionRequest::send(requestScope(),
        messagingactions::FetchConversationRows{{BrintUtil::getUdidStr(), kind, begin, kPageLength}},
        [this](const ActionResult<std::vector<ConversationRow>>& result) { handleListReply(result); });
}

void MyMsgTableVC::handleListReply(const ActionResult<std::vector<ConversationRow>>& result)
{
    // A refusal or a failed transfer leaves the list as it was.
    if (!result.isDone())
        return;
    // Replaces the whole list, which fits the requests made here because they all begin at 0.
    // Asking for a later page would need appending instead.
    list_ = result.data();
    if (auto table = tableView())
        table->reloadData();
}

void MyMsgTableVC::requestMessage(const base::Notification& notification)
{
    // Notifications that report no new private message cause no request.
    if (notification.userInfo.is_object() && base::longLongValue(notification.userInfo, "umsg_new") >= 1)
        request(kListKind, 0);
}

void MyMsgTableVC::txClicked(int64_t uid)
{
    auto opened = ScreenRouter::shared().open(routes::kPersonalPage,
        base::Json{{"user_id", std::to_string(uid)}}, sharedController(), ScreenRouter::How::Push);
    // The result may hold no screen, so the title and the bar setting depend on one being there.
    if (opened.screen) {
        opened.screen->setTitle(QLLocalizable::localizedString("个人主页"));
        opened.screen->hidesBottomBarWhenPushed = true;
    }
}

long MyMsgTableVC::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(list_.size());
}

double MyMsgTableVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return MyMsgTableCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> MyMsgTableVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<MyMsgTableCell>(tableView, MyMsgTableCell::kReuseIdentifier, [&] {
        return std::make_shared<MyMsgTableCell>(
            ui::TableViewCellStyle::Default, MyMsgTableCell::kReuseIdentifier);
    });
    auto* item = rowAt(list_, indexPath);
    // An index without a record still has to give the table a cell, so the cell is returned
    // without being filled.
    if (!item)
        return cell;
    const ConversationRow& row = *item;
    cell->show(row);
    auto& head = *cell->head();
    // A reused cell still has the handler of its earlier row; without this, one tap would open
    // that member's page as well.
    head.removeAllTargets();
    // Copied out because the handler runs later, when a reply may have replaced list_ and left row
    // dangling.
    const int64_t uid = row.uid;
    head.addTarget(ui::TouchUpInside, [this, uid](ui::Control&) { txClicked(uid); });
    return cell;
}

void MyMsgTableVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, true);
    auto* item = rowAt(list_, indexPath);
    if (!item)
        return;
    // Only the badge on show: the record keeps its count until the next reply.
    if (auto cell = std::dynamic_pointer_cast<MyMsgTableCell>(tableView.cellForRowAtIndexPath(indexPath)))
        cell->unreadLabel()->setHidden(true);
    const ConversationRow& row = *item;
    // The id travels as text, so the route's parameters hold all its digits.
    auto opened = ScreenRouter::shared().open(routes::kChat,
        base::Json{{"to_uid", std::to_string(row.uid)}, {"to_name", row.name}}, sharedController(),
        ScreenRouter::How::Push);
    if (opened.screen) {
        opened.screen->setTitle(joinedWords(QLLocalizable::localizedString("私信"), row.name));
        opened.screen->hidesBottomBarWhenPushed = true;
    }
}
