#include "messaging/unread/TRMSenseNewsViewController.h"

#include "messaging/public/HNPMsgCacher.h"
#include "messaging/unread/TRMSenseNewsCell.h"

#include "uikit/controls/Praise.h"
#include "uikit/refresh/RefreshControls.h"
#include "uikit/screens/FirstScreen.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "base/Text.h"
#include "core/app/NotifyNames.h"
#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "ui/Screen.h"

namespace {

struct FixedRow {
    const char* image;
    const char* title;
};
constexpr FixedRow kFixedRows[] = {
    {wire("3.0感知系统_评论.png"), textKey("评论")},
    {wire("3.0感知系统_赞.png"), textKey("赞")},
    {wire("3.0感知系统_钱包信息.png"), textKey("系统消息")},
};

} // namespace

TRMSenseNewsViewController::TRMSenseNewsViewController(ui::TableViewStyle style)
    : KRTableViewController(style)
{
}

TRMSenseNewsViewController::~TRMSenseNewsViewController() = default;

void TRMSenseNewsViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    navigationItem().setTitleView(
        QuilTools::getNavTitleView(QLLocalizable::localizedString("消息"), 0.5, 100));
    FirstScreen::setBackItem(*this, [](ui::ViewController& screen) { FirstScreen::leave(screen); });

    auto table = tableView();
    table->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table->registerCell(TRMSenseNewsCell::kReuseIdentifier,
        [](const std::string&) { return std::make_shared<TRMSenseNewsCell>(); });
    table->registerCell(TRMSenseNewsCell2::kReuseIdentifier,
        [](const std::string&) { return std::make_shared<TRMSenseNewsCell2>(); });
    table->registerCell(TRMChatMsgCell::kReuseIdentifier,
        [](const std::string&) { return std::make_shared<TRMChatMsgCell>(); });

    header_ = RefreshControls::installStateHeader(
        *table, requestScope().guard([this] { requestListWithKind(kListKind, 0, header_); }));
    header_->beginRefreshing();

    countersToken_ = base::NotificationCenter::defaultCenter().addObserver(
        NotifyNames::kUserMsgStatus, [this](const base::Notification&) { reloadNews(); });
    // A run-loop timer the screen owns: an open centre refreshes every 30 seconds, a closed one never.
    refreshTimer_ = base::RunLoop::main().schedule(
        kRefreshInterval, true, requestScope().guard([this] { getChatInfo(); }));
}

void TRMSenseNewsViewController::viewWillAppear(bool animated)
{
    KRTableViewController::viewWillAppear(animated);
    request(kListKind, 0);
    readCounts();
    if (auto table = tableView())
        table->reloadSections({0}, ui::TableViewRowAnimation::None);
}

void TRMSenseNewsViewController::readCounts()
{
    cmtNum_ = HNPMsgCacher::getCommentMsgCatch();
    zanNum_ = HNPMsgCacher::getPrizeMsgCatch();
    packetNum_ = HNPMsgCacher::getWalletMsgCatch();
}

void TRMSenseNewsViewController::request(long kind, long begin)
{
    ActionRequest::send(requestScope(),
        messagingactions::FetchUserNews{BrintUtil::getUdidStr(), QuilTools::getApp_kind()},
        [this](const ActionResult<messagingactions::FetchUserNews::News>& result) { handleStatusReply(result); });
    ActionRequest::send(requestScope(),
        messagingactions::FetchConversations{BrintUtil::getUdidStr(), kind, begin, kPageLength},
        [this](const ActionResult<ConversationsPage>& result) { handleListReply(result); });
}

void TRMSenseNewsViewController::requestListWithKind(
    long kind, long begin, const std::shared_ptr<kits::RefreshHeader>& header)
{
    ActionRequest::send(requestScope(),
        messagingactions::FetchConversations{BrintUtil::getUdidStr(), kind, begin, kPageLength},
        [this, header](const ActionResult<ConversationsPage>& result) { handlePullDownReply(result, header); });
}

void TRMSenseNewsViewController::getChatInfo()
{
    request(kListKind, 0);
}

void TRMSenseNewsViewController::handleStatusReply(const ActionResult<messagingactions::FetchUserNews::News>& result)
{
    // A transport failure merges nothing: it would read as a reply without counts.
    if (!result.isDone())
        return;
    HNPMsgCacher::updateMsgWithDic(result.data().counts);
    if (const auto& version = result.data().appVersion)
        base::NotificationCenter::defaultCenter().post(
            NotifyNames::kUpdateAppVer, {}, {{"feed_cnt", 0}, {"app_ver", *version}});
}

void TRMSenseNewsViewController::handleListReply(const ActionResult<ConversationsPage>& result)
{
    // Only a page of rows replaces them; anything else keeps them.
    if (!result.isDone() || !result.data().rows)
        return;
    msgArray_ = *result.data().rows;
    bool unread = false;
    for (const ConversationRow& row : msgArray_)
        unread = unread || row.msgNew > 0;
    if (!unread)
        HNPMsgCacher::removeChatMsgCatch();
    if (isViewLoaded())
        tableView()->reloadData();
}

void TRMSenseNewsViewController::handlePullDownReply(
    const ActionResult<ConversationsPage>& result, const std::shared_ptr<kits::RefreshHeader>& header)
{
    if (header)
        header->endRefreshing();
    if (result.isDone() && result.data().rows) {
        msgArray_ = *result.data().rows;
        if (isViewLoaded())
            tableView()->reloadSections({1}, ui::TableViewRowAnimation::None);
        return;
    }
    if (result.isDone() && result.data().ended)
        return;
    std::string message = result.isDone() ? result.data().message : result.message();
    if (message.empty())
        message = localized("网络繁忙");
    if (isViewLoaded())
        Praise::hudShowExpOnly(message, view());
}

void TRMSenseNewsViewController::reloadNews()
{
    readCounts();
    if (isViewLoaded())
        tableView()->reloadData();
}

void TRMSenseNewsViewController::txClicked(int64_t uid)
{
    auto opened = ScreenRouter::shared().open(routes::kPersonalPage,
        base::Json{{"user_id", std::to_string(uid)}}, sharedController(), ScreenRouter::How::Push);
    if (opened.screen) {
        opened.screen->setTitle(QLLocalizable::localizedString("个人主页"));
        opened.screen->hidesBottomBarWhenPushed = true;
    }
}

long TRMSenseNewsViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    return section == 0 ? 3 : static_cast<long>(msgArray_.size());
}

double TRMSenseNewsViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    return indexPath.section == 0 ? TRMSenseNewsCell2::cellHeight() : TRMChatMsgCell::cellHeight();
}

std::shared_ptr<ui::TableViewCell> TRMSenseNewsViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        const long row = std::clamp<long>(indexPath.row, 0, 2);
        const bool system = row == 2;
        std::shared_ptr<TRMSenseNewsCell> cell = dequeue<TRMSenseNewsCell>(tableView,
            system ? TRMSenseNewsCell2::kReuseIdentifier : TRMSenseNewsCell::kReuseIdentifier, [&] {
                return system ? std::make_shared<TRMSenseNewsCell2>() : std::make_shared<TRMSenseNewsCell>();
            });
        cell->setIcon(kFixedRows[row].image);
        // Words alone here: without the spaces they carry where counts are joined to them.
        cell->setTitle(base::trim(localized(kFixedRows[row].title)));
        cell->setUnreadCount(row == 0 ? cmtNum_ : row == 1 ? zanNum_ : packetNum_);
        cell->setSeparatorHidden(system);
        return cell;
    }
    auto cell = dequeue<TRMChatMsgCell>(tableView, TRMChatMsgCell::kReuseIdentifier);
    auto* item = rowAt(msgArray_, indexPath);
    if (!item)
        return cell;
    const ConversationRow& row = *item;
    cell->show(row);
    cell->setSeparatorHidden(static_cast<size_t>(indexPath.row) + 1 == msgArray_.size());
    auto& avatar = *cell->avatarButton();
    avatar.removeAllTargets();
    const int64_t uid = row.uid;
    avatar.addTarget(ui::TouchUpInside, [this, uid](ui::Control&) { txClicked(uid); });
    return cell;
}

void TRMSenseNewsViewController::didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, true);
    if (indexPath.section == 0) {
        if (indexPath.row == 2) {
            auto opened = ScreenRouter::shared().open(
                routes::kSystemMessages, base::Json::object(), sharedController(), ScreenRouter::How::Push);
            if (opened.screen)
                opened.screen->setTitle(QLLocalizable::localizedString("系统消息"));
            return;
        }
        ScreenRouter::shared().open(indexPath.row == 0 ? routes::kCommentsReceived : routes::kPraisesReceived,
            base::Json::object(), sharedController(), ScreenRouter::How::Push);
        return;
    }
    auto* item = rowAt(msgArray_, indexPath);
    if (!item)
        return;
    const ConversationRow row = *item;
    const std::string uid = std::to_string(row.uid);
    if (UIDArrayM_.insert(uid).second)
        HNPMsgCacher::subChatMsgCatch(row.msgNew);
    auto opened = ScreenRouter::shared().open(routes::kChat,
        base::Json{{"to_uid", uid}, {"to_name", row.name}}, sharedController(), ScreenRouter::How::Push);
    if (opened.screen) {
        opened.screen->setTitle(row.name);
        opened.screen->hidesBottomBarWhenPushed = true;
    }
}
