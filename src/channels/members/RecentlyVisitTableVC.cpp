/*
 * Shows a paged list of visitors or buyers and runs the flow that mutes one of them. viewDidLoad
 * attaches the pager and asks for the first page; paging supplies the action, the parameters and
 * the reader that turns items into rows. Muting is a chain of callbacks: a long press stores the
 * record, a permission reply opens the dialog, its confirmation sends the mute, and the reply goes
 * back to the prompt. pressedRecord_ carries the chosen member through that chain, and steps that
 * need it stop when it is empty.
 */
#include "channels/members/RecentlyVisitTableVC.h"

#include "models/channels/ChannelActions.h"
#include "social/public/RecentlyVisitTableCell.h"
#include "uikit/controls/KrvUserPm.h"
#include "uikit/controls/TableSeparator.h"
#include "uikit/feedback/MuteDialog.h"
#include "uikit/screens/CustomWindow.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/Tint.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "core/location/LastPosition.h"
#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/HudUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "gfx/Font.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"

RecentlyVisitTableVC::RecentlyVisitTableVC(Params params)
    : params_(std::move(params))
{
}

RecentlyVisitTableVC::~RecentlyVisitTableVC() = default;

void RecentlyVisitTableVC::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    auto table = tableView();
    table->separatorInset = {0, 73, 0, 0};
    separator::bottomSeparatorHidden(*table);
    RecentlyVisitTableCell::registerIn(*table);
    // The empty title applies to the back button of screens pushed on top of this one.
    navigationItem().setBackBarButtonItem(
        std::make_shared<ui::BarButtonItem>("", ui::BarButtonItem::Action()));
    // The table has to be attached before requestUsers below asks the pager for a page.
    pager().attach(table);

    longPress_ = MutePrompt::watchPresses(*this, *table, kPressSeconds,
        [this](ui::GestureRecognizer& recognizer) { handleTableviewCellLongPressed(recognizer); });
    requestUsers();
}

RecentlyVisitTableVC::Paging RecentlyVisitTableVC::paging()
{
    return {.action = action(),
        .parameters = [this](long begin) { return pageParameters(begin); },
        .cacheKey = "",
        .read = [](const base::Json& item) -> std::optional<RecentVisitor> {
            // The result is never empty, so an item is not dropped here even if it lacks some
            // fields.
            return RecentVisitor::modelWithDict(item);
        },
        // The service fills the list whatever its "ret" says: the loader takes any reply that carries
        // one, and refuses only one without (a transport failure). A page shorter than asked is the
        // last, and an empty list says so.
        .options = {.showsNoMoreData = true,
            .showsPlaceholder = false,
            .usesHeader = false,
            .takesAnyRet = true,
            .failureCaptionState = std::nullopt,
            .shortPage = PageLoaderOptions::ShortPage::EndsList}};
}

std::string RecentlyVisitTableVC::action() const
{
    // The type is tested first, so type 1 asks for buyers even with an empty postId. With another
    // type, a postId selects the post's visitors and an empty one the channel's.
    if (params_.type == 1)
        return ApiUrl::getBuyPostStr();
    return params_.postId.empty() ? ApiUrl::recentlyVisitPindaoUrlStr() : ApiUrl::recentlyVisitPostUrlStr();
}

base::Json RecentlyVisitTableVC::pageParameters(long begin) const
{
    // Runs for each page, so the position and address are those known at that moment. Both ids are
    // sent, whichever list was chosen, and an unused one may be empty. The start goes out as text:
    // 15 becomes "15".
    const LastPosition& setting = LastPosition::shared();
    base::Json parameters = base::Json::object();
    parameters["post_id"] = params_.postId;
    parameters["id"] = params_.pindaoId;
    parameters["gps_lng"] = setting.longitudeStr();
    parameters["gps_lat"] = setting.latitudeStr();
    parameters["addr"] = setting.address;
    parameters["begin"] = std::to_string(begin);
    parameters["plen"] = kPageLength;
    return parameters;
}

void RecentlyVisitTableVC::requestUsers()
{
    // The pager gets its table in viewDidLoad, so a call before that does nothing.
    if (isViewLoaded())
        pager().loadMore();
}

void RecentlyVisitTableVC::handleUsersReplyForTesting(const base::Json& reply)
{
    if (isViewLoaded())
        pager().handleReplyForTesting(reply, false);
}

long RecentlyVisitTableVC::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(dataList().size());
}

double RecentlyVisitTableVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return RecentlyVisitTableCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> RecentlyVisitTableVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<RecentlyVisitTableCell>(
        tableView, RecentlyVisitTableCell::kReuseIdentifier, [&] { return RecentlyVisitTableCell::make(); });
    const RecentVisitor* visitor = rowAt(indexPath.row);
    // An index outside the rows still has to return a cell, so it goes back unconfigured.
    if (!visitor)
        return cell;

    cell->configure({visitor->name, visitor->title, visitor->userLevel, visitor->saveTime, visitor->txId});
    return cell;
}

void RecentlyVisitTableVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, true);
    // The uid passes through a whole number, so the page receives its plain decimal form.
    if (const RecentVisitor* visitor = rowAt(indexPath.row))
        intoUserPage(std::to_string(base::longLongValue(base::Json(visitor->uid))));
}

void RecentlyVisitTableVC::intoUserPage(const std::string& uid)
{
    auto opened = ScreenRouter::shared().open(
        routes::kPersonalPage, base::Json{{"user_id", uid}}, sharedController(), ScreenRouter::How::Push);
    // The router may return no screen, and then there is nothing to title.
    if (opened.screen) {
        opened.screen->setTitle(QLLocalizable::localizedString("个人主页"));
        opened.screen->hidesBottomBarWhenPushed = true;
    }
}

// ---- Muting a visitor ---------------------------------------------------------------------------

void RecentlyVisitTableVC::handleTableviewCellLongPressed(ui::GestureRecognizer& recognizer)
{
    auto table = tableView();
    // A long press reports further states as the finger moves and lifts. Acting on the first one
    // alone sends a single permission request per press.
    if (recognizer.state() != ui::GestureState::Began || !table)
        return;
    const std::optional<ui::IndexPath> pressed
        = table->indexPathForRowAtPoint(recognizer.locationInView(table.get()));
    // A press on empty table space has no index path and ends here, leaving the earlier
    // pressedRecord_ in place.
    const RecentVisitor* visitor = pressed ? rowAt(pressed->row) : nullptr;
    if (!visitor)
        return;
    // Stored as a copy, because the pointer refers to a row of a list that can change before the
    // replies arrive. A second press replaces it, so a late reply to the first press opens the
    // dialog for the newer member.
    pressedRecord_ = *visitor;
    requestPermission();
}

void RecentlyVisitTableVC::requestPermission()
{
    ActionRequest::send(requestScope(), FetchUserPm{BrintUtil::getUdidStr()},
        [this](const ActionResult<KrvUserPm>& result) { handlePermissionReply(result); });
}

void RecentlyVisitTableVC::handlePermissionReply(const ActionResult<KrvUserPm>& result)
{
    // A failed permission request ends the flow without a message.
    if (!result.isDone() || !pressedRecord_)
        return;
    const int pm = result.data().pmValue();
    // Only the values 0, 1 and 2 open the dialog; with any other value the press has no visible
    // effect.
    if (pm == 0 || pm == 1 || pm == 2)
        showDialog(pressedRecord_->name);
}

void RecentlyVisitTableVC::showDialog(const std::string& name)
{
    // The prompt keeps the callback and the chosen duration; clickOk reads that duration back
    // through getMinuteBySelectTag.
    mute_.open(*this, name, [this] { clickOk(); });
}

int64_t RecentlyVisitTableVC::getMinuteBySelectTag() const
{
    return mute_.minutes();
}

std::shared_ptr<CustomWindow> RecentlyVisitTableVC::dialogWindowForTesting() const
{
    // No dialog exists until the prompt opens one, so this and the three accessors below return
    // null in that case.
    return mute_.dialog() ? mute_.dialog()->windowForTesting() : nullptr;
}

std::shared_ptr<ui::Button> RecentlyVisitTableVC::durationButtonForTesting(size_t index) const
{
    return mute_.dialog() ? mute_.dialog()->durationButtonForTesting(index) : nullptr;
}

std::shared_ptr<ui::Button> RecentlyVisitTableVC::okButtonForTesting() const
{
    return mute_.dialog() ? mute_.dialog()->okButtonForTesting() : nullptr;
}

std::shared_ptr<ui::Button> RecentlyVisitTableVC::closeButtonForTesting() const
{
    return mute_.dialog() ? mute_.dialog()->closeButtonForTesting() : nullptr;
}

void RecentlyVisitTableVC::clickOk()
{
    if (!pressedRecord_)
        return;
    // The member comes from the stored press and the channel from the opener's parameters. The
    // minutes are read now, at confirmation, so the last duration chosen in the dialog counts.
    const channelactions::MuteMember mute{BrintUtil::getUdidStr(), pressedRecord_->uid,
        QuilTools::getApp_kind(), pressedRecord_->name, params_.pindaoId, getMinuteBySelectTag()};
    ActionRequest::send(
        requestScope(), mute, [this](const ActionResult<std::string>& result) { handleMuteReply(result); });
}

void RecentlyVisitTableVC::handleMuteReply(const ActionResult<std::string>& result)
{
    // Success hands the service's text to the prompt that owns the dialog. A refusal goes through
    // a static function with the error message, so this branch leaves mute_ and the stored record
    // as they are.
    if (result.isDone())
        mute_.done(result.data());
    else
        MutePrompt::refused(result.message());
}
