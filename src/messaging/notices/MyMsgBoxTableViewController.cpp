/*
 * Lists notices as table sections and lets the member follow or delete them. A section's index is
 * the notice's index in the paged rows, so headers, heights, rows, taps and presses go through the
 * same lookup. A tap turns the notice's url into a link kind and opens the matching screen.
 * Deleting runs in steps: a long press stores the notice's id and asks, the answer takes the id
 * back and sends the request, and a successful reply removes the notice and reloads the table. A
 * flag holds off further presses while a question is open.
 */
#include "messaging/notices/MyMsgBoxTableViewController.h"

#include "messaging/MessagingActions.h"
#include "messaging/notices/NoticeBoxCell.h"
#include "messaging/notices/SystemMessageRequests.h"
#include "messaging/public/HNPMsgCacher.h"

#include "uikit/controls/Praise.h"
#include "uikit/screens/FirstScreen.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/KRHtmlToApp.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVNetRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "gfx/Font.h"
#include "gfx/TextMeasure.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

#include <algorithm>
#include <cmath>

namespace {

std::string localized(const char* text)
{
    return QLLocalizable::localizedString(text);
}

// A notice's text as its header shows it: from the service, so cut to what a notice ever shows before
// anything measures it.
std::shared_ptr<ui::Label> noticeTextLabel(const std::string& content)
{
    // Both headerHeight and viewForHeaderInSection build their label here, so the text is measured
    // with the font and limit it is shown with.
    auto text = std::make_shared<ui::Label>();
    text->setFont(gfx::Font::systemFont(12));
    text->setTextColor(ui::Color::rgb(114, 113, 113));
    text->setNumberOfLines(0);
    text->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    text->setCharacterLimit(ui::Label::kNoticeCharacters);
    text->setText(content);
    return text;
}

double noticeTextHeight(const ui::Label& text, double width)
{
    // Measures the text as laid out, with the character limit applied, not the full text. Empty
    // text counts as 0 instead of whatever an empty line would measure.
    return text.text().empty() ? 0 : gfx::measureText(text.laidOutText(), text.font(), {width, 0}).height;
}

} // namespace

MyMsgBoxTableViewController::MyMsgBoxTableViewController()
    : KRTableViewController(ui::TableViewStyle::Plain)
{
}

MyMsgBoxTableViewController::Paging MyMsgBoxTableViewController::paging()
{
    return systemMessagePaging<UnReadMsg>(
        *this, [] { return kPageSize; },
        [](const base::Json& item) {
            UnReadMsg notice = UnReadMsg::modelWithDic(item);
            // Filled in while the item is read, so the stored row already has its title and the
            // header needs no case for an empty one.
            if (notice.msg_title.empty())
                notice.msg_title = localized("消息通知");
            return notice;
        },
        [](const UnReadMsg& notice) { return notice.msg_id; });
}

void MyMsgBoxTableViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    navigationItem().setTitleView(QuilTools::getNavTitleView(localized("系统消息"), 0.5, 100));
    // The cast is unchecked: it relies on the handler being given the same screen that is passed
    // here as *this.
    FirstScreen::setBackItem(
        *this, [](ui::ViewController& screen) { static_cast<MyMsgBoxTableViewController&>(screen).back(); });
    auto table = tableView();
    table->showsVerticalScrollIndicator = false;
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    // True means a long press may ask its question; pressAt clears it and clickedButtonAtIndex
    // sets it again.
    clicked_ = true;
    // A single press goes through several states; acting on Began alone asks once per press. The
    // point is taken in the table's coordinates, which pressAt compares with section rects.
    auto press = std::make_shared<ui::LongPressGestureRecognizer>([this](ui::GestureRecognizer& recognizer) {
        if (recognizer.state() == ui::GestureState::Began)
            pressAt(recognizer.locationInView(tableView().get()));
    });
    press->minimumPressDuration = 1.0;
    // As the delegate, this screen decides in shouldReceiveTouch which touches the press may see.
    press->setDelegate(sharedAs<MyMsgBoxTableViewController>());
    table->addGestureRecognizer(press);
    // Comes after the table's setup, so arriving rows meet a finished table.
    startPaging(table);
    HNPMsgCacher::removeWalletMsgCatch();
}

void MyMsgBoxTableViewController::back()
{
    FirstScreen::leave(*this);
}

// Null when there is no notice for the section, which callers must check. The pointer is for use
// on the spot: deleting changes the rows, so pressAt copies the id instead of keeping it.
const UnReadMsg* MyMsgBoxTableViewController::notice(long section)
{
    return rowAt(section);
}

double MyMsgBoxTableViewController::headerHeight(const std::string& content)
{
    const double h = noticeTextHeight(*noticeTextLabel(content), ui::Screen::main().size().width - 24);
    // Text 28.6 points high gives 54 + 13 × 2 = 80; empty text gives the bare 54.
    return 54 + 13 * (h / 14.3);
}

long MyMsgBoxTableViewController::numberOfSectionsInTableView(ui::TableView&)
{
    return static_cast<long>(rows().size());
}

double MyMsgBoxTableViewController::heightForHeaderInSection(ui::TableView&, long section)
{
    const UnReadMsg* held = notice(section);
    return held ? headerHeight(held->msg_content) : 0;
}

std::shared_ptr<ui::View> MyMsgBoxTableViewController::viewForHeaderInSection(
    ui::TableView& tableView, long section)
{
    const UnReadMsg* held = notice(section);
    if (!held)
        return nullptr;
    const double width = ui::Screen::main().size().width;
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, tableView.bounds().width(), 67});
    header->setBackgroundColor(ui::Color::white(1));
    auto title = std::make_shared<ui::Label>(ui::Rect{12, 8, width - 24, 34});
    title->setFont(gfx::Font::systemFont(14));
    title->setTextColor(ui::Color::rgb(35, 35, 35));
    title->setTextAlignment(gfx::TextAlignment::Left);
    title->setText(held->msg_title);
    title->accessibilityIdentifier = "notice-title";
    header->addSubview(title);
    auto text = noticeTextLabel(held->msg_content);
    text->accessibilityIdentifier = "notice-text";
    // Rounded up so that a fraction of a point does not cost the last line its room.
    const double height = std::ceil(noticeTextHeight(*text, width - 24));
    // The title ends at 8 + 34 = 42, where the text begins. Its width is the one headerHeight
    // measures with, and the two must change together.
    text->setFrame({12, title->frame().maxY(), width - 24, height});
    header->addSubview(text);
    return header;
}

std::shared_ptr<ui::TableViewCell> MyMsgBoxTableViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // No cell is registered for this identifier in viewDidLoad, so the maker is passed along for
    // when there is none to reuse.
    auto cell = dequeue<NoticeBoxCell>(
        tableView, kReuseIdentifier, [&] { return std::make_shared<NoticeBoxCell>(kReuseIdentifier); });
    if (const UnReadMsg* held = notice(indexPath.section))
        cell->configure(*held);
    return cell;
}

void MyMsgBoxTableViewController::didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // Deselected first, so the row is not left highlighted when the member comes back from the
    // opened screen.
    tableView.deselectRow(indexPath, false);
    if (const UnReadMsg* held = notice(indexPath.section))
        openLink(*held);
}

void MyMsgBoxTableViewController::openLink(const UnReadMsg& held)
{
    // The context is gathered anew for each tap, not kept from when the list was loaded.
    const NoticeLink link = noticeLinkFor(held.url, currentNoticeLinkContext());
    auto self = sharedController();
    // There is no default case, so a new link kind needs its own case here or a tap on it does
    // nothing.
    switch (link.kind) {
    case NoticeLink::Kind::None:
        return;
    case NoticeLink::Kind::Web:
        KRHtmlToApp::toWebVCWithUrlStr(link.first, self);
        return;
    // Posts go by the parsed number; the other kinds pass on their text parts.
    case NoticeLink::Kind::Post:
        KRHtmlToApp::toPostVCWithPostId(link.postId, self);
        return;
    // Both parts are filled, as noticeLinkFor gives this kind only when it finds two:
    // "points/15/1" arrives as "15" and "1".
    case NoticeLink::Kind::Points:
        KRHtmlToApp::toQMDetailVCWithCurrencyId(link.first, link.second, self);
        return;
    case NoticeLink::Kind::Chat:
        KRHtmlToApp::toChatVCWithUid(link.first, link.second, self);
        return;
    case NoticeLink::Kind::Withdraw:
        ScreenRouter::shared().open(
            routes::kWithdrawDetail, base::Json{{"withdraw_id", link.first}}, self, ScreenRouter::How::Push);
        return;
    case NoticeLink::Kind::Trade:
        ScreenRouter::shared().open(
            routes::kTradeDetail, base::Json{{"order_sn", link.first}}, self, ScreenRouter::How::Push);
        return;
    }
}

bool MyMsgBoxTableViewController::shouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch)
{
    // A touch on a button is left to the button. If the touched view is already gone the cast
    // gives null, and the touch is accepted.
    return !std::dynamic_pointer_cast<ui::Button>(touch.view.lock());
}

void MyMsgBoxTableViewController::pressAt(ui::Point point)
{
    if (!clicked_)
        return;
    auto table = tableView();
    if (!table)
        return;
    // The header and the row of a notice both name it.
    const long sections = table->numberOfSections();
    // The count and the rects both come from the table, which may differ from the rows for a
    // moment; the null check below covers a section whose notice is gone.
    for (long section = 0; section < sections; ++section) {
        if (!table->rectForSection(section).contains(point))
            continue;
        const UnReadMsg* held = notice(section);
        if (!held)
            return;
        clicked_ = false;
        // The id is stored, not the section, because the list may change while the question is
        // open.
        pendingDelete_ = held->msg_id;
        question_ = ui::AlertView::make(localized("提示"), localized("您是否要删除该消息记录?"),
            sharedAs<MyMsgBoxTableViewController>(), localized("取消"), {localized("确定")});
        question_->show();
        return;
    }
}

void MyMsgBoxTableViewController::clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex)
{
    // Another alert's answer must neither reopen the way for presses nor use up the stored id.
    if (&alert != question_.get())
        return;
    // Set for either button, without waiting for the delete reply, so a cancelled question does
    // not block later presses.
    clicked_ = true;
    // Takes the id and empties the member in one step, so one question leads to one request at
    // most.
    const std::optional<std::string> msgId = std::exchange(pendingDelete_, std::nullopt);
    question_.reset();
    if (buttonIndex != alert.cancelButtonIndex() && msgId)
        sendDelete(*msgId);
}

void MyMsgBoxTableViewController::sendDelete(const std::string& msgId)
{
    // The reply handler copies the id, since the caller's string is a local that is gone by the
    // time a later reply arrives.
    ActionRequest::send(requestScope(), messagingactions::DeleteNotice{msgId},
        [this, msgId](const ActionResult<ActionNone>& result) { handleDeleteReply(msgId, result); });
}

void MyMsgBoxTableViewController::handleDeleteReply(const std::string& msgId, const ActionResult<ActionNone>& result)
{
    // On any failure the notice stays in the list and can be pressed again.
    if (!result.isDone()) {
        // A lost connection says nothing; a refusal says why.
        if (!result.error())
            BrintUtil::showMsg("", result.message());
        return;
    }
    auto& held = mutableRows();
    // Matched by id, since positions may have shifted since the request. An id no longer in the
    // list removes nothing.
    std::erase_if(held, [&msgId](const UnReadMsg& notice) { return notice.msg_id == msgId; });
    // Gone from the table at once, so it is never asked for the notice again.
    if (auto table = tableView())
        table->reloadData();
    Praise::hudShowTextOnly(localized("删除成功!"), sharedController());
}
