/*
 * Shows a channel's managers and fans as two table sections, and lets a viewer with the authority
 * add or remove managers and mute fans. Managers are kept in mList_ and refilled by a page asked
 * while there were no fans; fans are the pager's rows and grow page by page. pageParameters notes
 * in flags what a request is for, and takeReply reads them when the answer comes. A long press
 * copies the record it hit into theData_ or prohibitRecord_, and the dialogs and requests that
 * follow work from that copy.
 */
#include "channeladmin/fans/PindaoFansViewController.h"

#include "channeladmin/public/PindaoFansCell.h"
#include "channeladmin/public/PindaoFansSectionCell.h"
#include "models/channels/ChannelActions.h"

#include "core/app/Permission.h"
#include "core/net/ApiUrl.h"
#include "core/net/ReplyMessage.h"
#include "core/util/BrintUtil.h"
#include "core/util/HudUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/controls/KRWebProgressView.h"
#include "uikit/feedback/MuteDialog.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"

#include <string>
#include <utility>

PindaoFanRecord PindaoFanRecord::modelWithDict(const base::Json& dict)
{
    PindaoFanRecord record;
    record.uid = base::stringOr(dict, "uid", "");
    record.name = base::stringOr(dict, "name", "");
    record.tx_id = base::longLongValue(dict, "tx_id");
    record.user_level = base::intValue(dict, "user_level");
    record.pm = permission::valueIn(dict);
    // These three may arrive as text or as a number and are kept as raw JSON; a missing field, a
    // null or any other type leaves the record's default.
    for (auto [key, field] : {std::pair{"jia_time", &record.jia_time},
             std::pair{"save_time", &record.save_time}, std::pair{"distance", &record.distance}})
        if (const base::Json* value = base::find(dict, key);
            value && (value->is_string() || value->is_number()))
            *field = *value;
    return record;
}

ActionCall RemoveChannelManager::call() const
{
    return {ApiUrl::delChannelManagerUrlStr(), {{"uid", uid}, {"kind_id", kindId}}};
}

PindaoFansViewController::PindaoFansViewController(std::string kindId, ui::TableViewStyle style)
    : KRTableViewController(style)
    , kindId_(std::move(kindId))
{
}

PindaoFansViewController::~PindaoFansViewController() = default;

void PindaoFansViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    auto titleView = std::make_shared<ui::Label>(ui::Rect{0, 0, 200, 44});
    titleView->setText(localized("频道粉丝"));
    titleView->setTextAlignment(gfx::TextAlignment::Center);
    titleView->setFont(gfx::Font::systemFont(16));
    titleView->setTextColor(ui::Color::rgb(87, 95, 103));
    navigationItem().setTitleView(titleView);
    setTitle(localized("频道粉丝"));
    navigationItem().setBackBarButtonItem(
        std::make_shared<ui::BarButtonItem>("", ui::BarButtonItem::Action()));

    auto table = tableView();
    PindaoFansCell::registerIn(*table);
    PindaoFansSectionCell::registerIn(*table);
    // Made before startPaging, because asking the first page calls dialogShow, which does nothing
    // while there is no bar.
    progressView_ = std::make_shared<KRWebProgressView>(
        ui::ProgressViewStyle::Bar, ui::Rect{0, 0, table->bounds().width(), 2});
    progressView_->stepInterval = 0.01;
    progressView_->setHidden(true);
    table->addSubview(progressView_);

    longPress_ = MutePrompt::watchPresses(*this, *table, kPressSeconds,
        [this](ui::GestureRecognizer& recognizer) { myHandleTableviewCellLongPressed(recognizer); });
    // No pull-down header: the first page is asked at once, the footer asks for the next ones.
    startPaging(table);
}

PindaoFansViewController::Paging PindaoFansViewController::paging()
{
    return {.action = ApiUrl::fansUrlStr(),
        .parameters = [this](long begin) { return pageParameters(begin); },
        .cacheKey = "",
        .read = [](const base::Json& item) -> std::optional<PindaoFanRecord> {
            // Each item becomes a record, even one that lacks fields; the optional is never empty
            // here.
            return PindaoFanRecord::modelWithDict(item);
        },
        .options = {.showsPlaceholder = false,
            .usesHeader = false,
            .backFooter = true,
            .failureCaptionState = std::nullopt,
            .onReply = [this](const base::Json& reply, bool succeeded) { takeReply(reply, succeeded); }}};
}

base::Json PindaoFansViewController::pageParameters(long begin)
{
    // The first ask is the page's own; every later one is the footer's.
    footerAsked_ = firstLoadSent_;
    // Set after the line above has copied it, so the first call leaves footerAsked_ false and
    // later calls make it true. Swapped, the first load would pass for a footer pull.
    firstLoadSent_ = true;
    // Decided when asking, not when the reply comes. If the first page failed or brought no fans,
    // the next request counts as one for the managers too.
    asksManagers_ = dataList().empty();
    dialogShow();
    return {{"id", kindId_}, {"gps_lng", ""}, {"gps_lat", ""}, {"addr", ""}, {"begin", std::to_string(begin)},
        {"plen", kPageLength}};
}

// Puts the screen back to its state before the first page, without sending a request itself.
void PindaoFansViewController::restartForTesting()
{
    mList_.clear();
    pm_ = -1;
    mutableRows().clear();
    pager().rowsReplaced();
    firstLoadSent_ = false;
    // Called for its effects on the flags and the progress bar; the parameters are dropped. The
    // rows have to be cleared first, or asksManagers_ would come out false.
    pageParameters(0);
    if (auto table = tableView())
        table->reloadData();
}

void PindaoFansViewController::takeReply(const base::Json& reply, bool succeeded)
{
    // Before the outcome is looked at, so that the bar ends on a failure as well.
    dialogDismiss();
    // Read and cleared in one step, so the flag counts for one reply only; the next pageParameters
    // sets it anew.
    const bool asksManagers = std::exchange(asksManagers_, false);
    if (succeeded) {
        // Only a page asked from no fans brings the staff and the viewer's authority.
        if (asksManagers) {
            // Emptied before "mlist" is looked up: a reply without a usable array leaves no
            // managers instead of the former ones.
            mList_.clear();
            if (const base::Json* managers = base::find(reply, "mlist"); managers && managers->is_array())
                for (const auto& item : *managers)
                    if (item.is_object())
                        mList_.push_back(PindaoFanRecord::modelWithDict(item));
            // A page without a usable "pm" grants nothing.
            pm_ = permission::valueIn(reply);
            // The managers are not among the pager's rows, so the table is reloaded here for their
            // section.
            if (auto table = tableView())
                table->reloadData();
        }
        // A page shorter than asked has shown every fan: the footer says so under the rows (or that
        // there are none), where a pull would find nothing more.
        const base::Json* list = PageLoader::usableList(reply);
        // The length is kept as text for the request, hence the conversion. With a length of 20, a
        // page of 19 ends the footer, while a page of exactly 20 leaves it ready even if no fan
        // follows.
        if (auto footer = pager().footer(); footer && list && list->size() < std::stoul(kPageLength))
            footer->endRefreshingWithNoMoreData();
        return;
    }
    // A refused page says all is loaded, unless it says "not_have"; a lost connection leaves the footer
    // ready for another pull.
    auto footer = pager().footer();
    // footerAsked_ is false for the first load, so its failure never closes the footer and a pull
    // can still ask again.
    if (footerAsked_ && footer && PageLoader::answered(reply) && base::intValue(reply, "not_have") != 1)
        footer->endRefreshingWithNoMoreData();
}

void PindaoFansViewController::dialogShow()
{
    if (!progressView_)
        return;
    progressView_->trackTintColor = ui::Color::clear();
    progressView_->setAlpha(0.6);
    // The same bar serves every page, so it starts from zero each time.
    progressView_->setProgress(0);
    // 0.001 a tick of 0.01 seconds while loading, 0.1 a tick once the reply is in.
    progressView_->startProgressWithVelocity(0.1);
}

void PindaoFansViewController::dialogDismiss()
{
    // Velocity 10 times the stepInterval of 0.01 gives the 0.1 a tick named in dialogShow.
    if (progressView_)
        progressView_->endProgressWithVelocity(10);
}

long PindaoFansViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    // Section 0 is mList_ and section 1 the pager's rows; the methods below that take an index
    // path rely on this order.
    if (section == 0)
        return static_cast<long>(mList_.size());
    if (section == 1)
        return static_cast<long>(rows().size());
    return 0;
}

std::shared_ptr<ui::TableViewCell> PindaoFansViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<PindaoFansCell>(
        tableView, PindaoFansCell::kReuseIdentifier, indexPath, [&] { return PindaoFansCell::make(); });
    const bool manager = indexPath.section == 0;
    const PindaoFanRecord* record = nullptr;
    // The leading :: reaches the free rowAt, which the member of the same name would otherwise
    // hide. The free one is given the managers' list, the member looks up a fan.
    if (manager)
        record = ::rowAt(mList_, indexPath);
    else
        record = rowAt(indexPath.row);
    // The table needs a cell in any case, so a path without a record gets one that is not
    // configured.
    if (!record)
        return cell;
    cell->configure({*record, manager});
    return cell;
}

std::shared_ptr<ui::View> PindaoFansViewController::viewForHeaderInSection(
    ui::TableView& tableView, long section)
{
    if (section != 0 && section != 1)
        return nullptr;
    auto header = dequeue<PindaoFansSectionCell>(
        tableView, PindaoFansSectionCell::kReuseIdentifier, [&] { return PindaoFansSectionCell::make(); });
    auto& more = *header->moreBtn();
    // A reused header still carries its old target. Without this, one tap could open the search
    // several times, and a fans header that once served the managers would open it too.
    more.removeAllTargets();
    if (section == 0) {
        header->titleLabel()->setText(localized("管理员"));
        header->iconView()->setImage(
            gfx::Image::named("kwm_pindao_small_icon_manager.png").value_or(gfx::Image()));
        // Only those who may staff the channel see the add caption, and only they get the search.
        more.setTitle(mayStaff() ? localized("添加") : std::string());
        // The button's handler may outlive the screen, so it holds the screen weakly and does
        // nothing once it is gone.
        std::weak_ptr<ui::ViewController> weak = sharedController();
        more.addTarget(ui::TouchUpInside, [weak](ui::Control&) {
            if (auto alive = weak.lock())
                static_cast<PindaoFansViewController&>(*alive).addManagerAction();
        });
    } else {
        header->titleLabel()->setText(localized("粉丝"));
        header->iconView()->setImage(
            gfx::Image::named("kwm_pindao_small_icon_fans.png").value_or(gfx::Image()));
        // Clears the add caption that a reused managers header would bring along.
        more.setTitle("");
    }
    return header;
}

void PindaoFansViewController::addManagerAction()
{
    // Checked again here because the button keeps its action even when its caption is empty.
    if (!mayStaff())
        return;
    auto opened = ScreenRouter::shared().open(
        routes::kSearchUser, base::Json{{"kind_id2", kindId_}}, sharedController(), ScreenRouter::How::Push);
    // The router may open no screen, and then there is nothing to title.
    if (opened.screen)
        opened.screen->setTitle(localized("搜索用户"));
}

void PindaoFansViewController::didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, true);
    const PindaoFanRecord* record = nullptr;
    if (indexPath.section == 0) {
        if (auto* item = ::rowAt(mList_, indexPath))
            record = item;
    } else {
        record = rowAt(indexPath.row);
    }
    // A path outside the lists finds no record and opens nothing.
    if (!record)
        return;
    auto opened = ScreenRouter::shared().open(routes::kPersonalPage, base::Json{{"user_id", record->uid}},
        sharedController(), ScreenRouter::How::Push);
    if (opened.screen) {
        opened.screen->setTitle(localized("个人主页"));
        opened.screen->hidesBottomBarWhenPushed = true;
    }
}

// ---- Removing a manager and muting a fan ----------------------------------------------------------

void PindaoFansViewController::myHandleTableviewCellLongPressed(ui::GestureRecognizer& recognizer)
{
    auto table = tableView();
    // A press passes through several states; acting on Began alone gives one alert or request for
    // each press.
    if (recognizer.state() != ui::GestureState::Began || !table)
        return;
    // The point is taken in the table's own coordinates; a press that hits no row gives no path
    // and is ignored.
    if (const auto pressed = table->indexPathForRowAtPoint(recognizer.locationInView(table.get())))
        pressRow(*pressed);
}

void PindaoFansViewController::pressRow(const ui::IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        // The first manager is the channel's creator: never offered.
        const PindaoFanRecord* staff = ::rowAt(mList_, indexPath);
        // Row 0 is refused, so row 1 is the first that can be removed. The authority is checked
        // here as well, since a press reaches this method whoever the viewer is.
        if (indexPath.row < 1 || !staff || !mayStaff())
            return;
        // Copied, because a page arriving while the alert is up may refill mList_ and leave the
        // pointer dangling.
        theData_ = *staff;
        removalAlert_ = ui::AlertView::make(localized("删除该管理员？"), "",
            sharedAs<ui::AlertViewDelegate>(), localized("取消"), {localized("确定")});
        removalAlert_->show();
        return;
    }
    const PindaoFanRecord* fan = rowAt(indexPath.row);
    if (!fan)
        return;
    // Kept from the press itself: later pages cannot change whom the mute goes to.
    prohibitRecord_ = *fan;
    // The viewer's authority to mute is asked anew at each press, and the dialog opens only from
    // handlePermissionReply.
    ActionRequest::send(requestScope(), FetchUserPm{BrintUtil::getUdidStr()},
        [this](const ActionResult<KrvUserPm>& result) { handlePermissionReply(result); });
}

void PindaoFansViewController::clickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex)
{
    // Only the alert opened by pressRow is answered; a call for any other is ignored.
    if (&alertView != removalAlert_.get())
        return;
    // Let go whichever button was tapped, so a second call for the same alert no longer matches.
    removalAlert_.reset();
    // Button 1 is the confirm title, which follows the cancel title at 0; any other index sends
    // nothing.
    if (buttonIndex != 1 || !theData_)
        return;
    ActionRequest::send(requestScope(), RemoveChannelManager{theData_->uid, kindId_},
        [this](const ActionResult<ActionNone>& result) { handleRemovalReply(result); });
}

void PindaoFansViewController::handleRemovalReply(const ActionResult<ActionNone>& result)
{
    if (!result.isDone()) {
        // The row stays: the service did not remove the manager.
        HudUtil::showTextDialog(orNetworkText(result.message()), view(), 1);
        return;
    }
    if (!theData_)
        return;
    const std::string uid = theData_->uid;
    // Matched by uid and not by row, since the list may have been refilled while the request ran.
    // If no entry matches, the list stays as it is.
    std::erase_if(mList_, [&uid](const PindaoFanRecord& record) { return record.uid == uid; });
    theData_.reset();
    if (auto table = tableView())
        table->reloadData();
}

void PindaoFansViewController::handlePermissionReply(const ActionResult<KrvUserPm>& result)
{
    if (!result.isDone() || !prohibitRecord_)
        return;
    // Only the values 1 and 2 open the mute dialog; any other value, like a failed request, ends
    // the press without a message.
    const int pm = result.data().pmValue();
    if (pm == 1 || pm == 2)
        showDialog(prohibitRecord_->name);
}

void PindaoFansViewController::showDialog(const std::string& name)
{
    // The prompt gets clickOk as its callback, and nothing is sent until that runs.
    mute_.open(*this, name, [this] { clickOk(); });
}

void PindaoFansViewController::clickOk()
{
    // Needs both the fan kept from the press and an open dialog, because the length of the mute is
    // read from mute_ below.
    if (!prohibitRecord_ || !mute_.dialog())
        return;
    const channelactions::MuteMember mute{BrintUtil::getUdidStr(), prohibitRecord_->uid,
        QuilTools::getApp_kind(), prohibitRecord_->name, kindId_, mute_.minutes()};
    ActionRequest::send(
        requestScope(), mute, [this](const ActionResult<std::string>& result) { handleMuteReply(result); });
}

void PindaoFansViewController::handleMuteReply(const ActionResult<std::string>& result)
{
    // On success the reply's text goes to the prompt. Otherwise a Failed outcome takes its words
    // from failureText, and the other outcomes use the result's own message.
    if (result.isDone())
        mute_.done(result.data());
    else
        // The reason as the alert's title.
        MutePrompt::refused(result.outcome() == ActionOutcome::Failed ? failureText(result) : result.message());
}
