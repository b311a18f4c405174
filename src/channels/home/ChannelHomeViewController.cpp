/*
 * Runs a list-style channel home: a table with a fans row, pinned posts and the post list under a
 * channel header. Loading shows the cached record first, then asks for the permission, the record
 * and the posts, whose answers don't depend on each other's order. showData sets channelRecord_,
 * and without a record the table has no sections, whatever posts have arrived. applyPermission
 * sets the controls from the slot that userPm reads for the current identity. Pinned and listed
 * posts both come from lists_.
 */
#include "channels/home/ChannelHomeViewController.h"

#include "channeladmin/public/ChannelPostEntry.h"
#include "channels/home/EditChannelTabViewController.h"
#include "channels/home/PindaoHomeTopCell.h"
#include "me/public/PVHistory.h"
#include "messaging/public/HNPMsgLeftTopBtn.h"
#include "models/channels/ChannelActions.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/Tint.h"
#include "web/Routes.h"

#include "core/app/ChannelKind.h"
#include "core/net/KRVUrlCacher.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"
#include "base/Localized.h"
#include "gfx/Image.h"
#include "ui/Screen.h"

namespace {

constexpr const char* kHomePinnedCellId = "PindaoHomeTopCell";
const ui::Color kHomeBarIconColour = ui::Color::rgb(87, 95, 103);

} // namespace

ChannelHomeViewController::ChannelHomeViewController(channels::CircleHomeParams params)
    : params_(std::move(params))
{
}

const KrvUserPm* ChannelHomeViewController::userPm() const
{
    // The identity is looked up on each call, so after a change of member the stored record stops
    // counting without being cleared.
    return shared().permission.current(BrintUtil::getUdidStr());
}

std::string ChannelHomeViewController::localizedStartingOrder() const
{
    return localized(startingOrderKey());
}

// ---- Load ------------------------------------------------------------------------------------

void ChannelHomeViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    auto table = tableView();
    table->setBackgroundColor(ui::Color::rgb(243, 243, 245));
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;

    orderMenu_.install();
    const double width = ui::Screen::main().bounds().width();
    headerView_ = std::make_shared<HNPCircleHeaderView>(ui::Rect{0, 0, width, kHeaderHeight});
    headerView_->delegate
        = std::static_pointer_cast<HNPCircleHeaderViewDelegate>(sharedAs<ChannelHomeViewController>());
    headerView_->pindaoId = kind_id();
    table->setTableHeaderView(headerView_);
    if (isShowLeftMsgBtn())
        HNPMsgLeftTopBtn::installOn(*this, [](const std::shared_ptr<ui::ViewController>& from) {
            ScreenRouter::shared().open(
                routes::kLogin, base::Json::object(), from, ScreenRouter::How::Present);
        });

    itemCreat_ = makeCreateItem();
    // The public page shows the control once the viewer's permission allows it.
    if (isCircleHome())
        navigationItem().setRightBarButtonItem(itemCreat_);

    registerCells(*table);
    table->registerClass<PindaoHomeTopCell>(kHomePinnedCellId);
    postMenu_.install();
    lists_.setUp();
    // Comes after the header and the cell classes are in place, because a cached record fills the
    // header and brings up the table's sections at once. The requests follow, so the cached record
    // is on show while they run.
    getCacheData();
    getUserPm();
    request();
    lists_.requestPostList();
    lists_.start();
}

std::shared_ptr<ui::BarButtonItem> ChannelHomeViewController::makeCreateItem()
{
    auto holder = std::make_shared<ui::View>(ui::Rect{0, 0, 40, 35});
    auto button = ui::Button::make(ui::ButtonType::Custom, ui::Rect{10, 0, 32, 32});
    if (auto image = gfx::Image::named("o_right_post_btn.png"))
        button->setImage(Tint::imageWithTintColor(*image, kHomeBarIconColour));
    // The screen holds the item, the item its view and the view the button, so a shared pointer in
    // the button's handler would close a circle and keep the screen alive.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    button->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = std::static_pointer_cast<ChannelHomeViewController>(weak.lock()))
            screen->clickedCreatePostBtn();
    });
    holder->addSubview(button);
    return std::make_shared<ui::BarButtonItem>(holder);
}

void ChannelHomeViewController::viewWillAppear(bool animated)
{
    KRTableViewController::viewWillAppear(animated);
    // Asks again at each appearance, so the record is renewed when the member comes back from a
    // screen opened over this one.
    request();
    if (isShowLeftMsgBtn())
        HNPMsgLeftTopBtn::screenWillAppear(*this);
    // Another member's permission never shows its controls.
    if (!userPm())
        applyPermission(nullptr);
}

void ChannelHomeViewController::viewDidAppear(bool animated)
{
    KRTableViewController::viewDidAppear(animated);
    lists_.reloadPinned();
}

// ---- Channel record --------------------------------------------------------------------------

std::string ChannelHomeViewController::pindaoHomeUrlCacherStr() const
{
    // An empty id becomes "0" here, in getCacheData and in request. Change the three together, or
    // a record could be requested for one id and cached under another.
    return channelRecordKey(kind_id().empty() ? "0" : kind_id());
}

void ChannelHomeViewController::getCacheData()
{
    // With nothing cached, showData gets a null record and the table stays without sections until
    // a reply arrives.
    showData(cachedChannelRecord(kind_id().empty() ? "0" : kind_id()).value_or(base::Json()));
}

void ChannelHomeViewController::request()
{
    // The key is taken now: the record belongs to the member who asked for it.
    ActionRequest::send(requestScope(), channelactions::FetchChannelRecord{kind_id().empty() ? "0" : kind_id()},
        [this, key = pindaoHomeUrlCacherStr()](const ActionResult<channelactions::ChannelRecord>& result) {
            // A failed request leaves the record already on show, cached or fetched, as it is.
            if (!result.isDone())
                return;
            KRVUrlCacher().insertUrlStr(key, result.data().reply);
            // If the key has changed while the request was under way, the reply is still cached
            // under the old key but not shown.
            if (key == pindaoHomeUrlCacherStr())
                showData(result.data().reply);
        });
}

void ChannelHomeViewController::showData(const base::Json& record)
{
    // Read before the assignment, to tell whether a record appeared or went away: that moves the
    // table between 0 and 3 sections. One record replacing another doesn't reload the table here.
    const bool hadRecord = channelRecord_.has_value();
    channelRecord_ = ChannelHomeRecord::modelWithDict(record);
    // The sections come and go with the record. A record answered after the pinned posts and the
    // first page would otherwise leave them unseen until some later reload.
    if (channelRecord_.has_value() != hadRecord)
        tableView()->reloadData();
    if (headerView_)
        headerView_->updateWithdic(channelRecord_ ? channelRecord_->record : base::Json());
    // A record without a name is shown but not added to the history. With a name, the entry is
    // added on each call, so a cached record and the reply after it both add one.
    if (!channelRecord_ || !channelRecord_->name)
        return;
    PVHistory::addPVLog(
        PVHistory::getPindaoLog(base::longLongValue(base::Json(kind_id())), *channelRecord_->name));
}

// ---- Permission ------------------------------------------------------------------------------

void ChannelHomeViewController::getUserPm()
{
    // Taken once, so the request and the stored record carry the same identity even if the member
    // changes before the answer.
    const std::string identity = BrintUtil::getUdidStr();
    ActionRequest::send(
        requestScope(), FetchUserPm{identity}, [this, identity](const ActionResult<KrvUserPm>& result) {
            if (!result.isDone())
                return;
            shared().permission.store(result.data(), identity);
            // Asks the slot again instead of using the result directly. If member A asked and B is
            // logged in when the answer comes, it is stored for A, userPm gives null for B, and no
            // control changes.
            if (const KrvUserPm* pm = userPm())
                applyPermission(pm);
        });
}

void ChannelHomeViewController::applyPermission(const KrvUserPm* pm)
{
    // A null permission hides the button, so the controls stay closed until a record for the
    // current member is known.
    if (headerView_ && headerView_->editBtn())
        headerView_->editBtn()->setHidden(!pm || !channelhome::editButtonShows(*pm, kind_id()));
    permissionChanged(pm);
}

// Does nothing here. applyPermission calls it after the header's button is set, with null when the
// current member has no permission record.
void ChannelHomeViewController::permissionChanged(const KrvUserPm*)
{
}

// ---- Table -----------------------------------------------------------------------------------

long ChannelHomeViewController::numberOfSectionsInTableView(ui::TableView&)
{
    // The record decides this alone: posts that arrive earlier wait in lists_ and show once
    // showData has a record.
    return channelRecord_ ? 3 : 0;
}

long ChannelHomeViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    switch (section) {
    case kFansSection:
        return 1;
    case kPinnedSection:
        // postList holds the pinned posts, and the row count stops at 4 even when it has more.
        return channelhome::pinnedRowCount(static_cast<long>(lists_.postList().size()));
    case kPostSection:
        return lists_.listedRowCount();
    default:
        return 0;
    }
}

std::shared_ptr<ui::TableViewCell> ChannelHomeViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    if (indexPath.section == kFansSection)
        return fansCell(tableView);
    if (indexPath.section == kPostSection)
        return postCell(tableView, indexPath.row);
    auto cell = dequeue<PindaoHomeTopCell>(tableView, kHomePinnedCellId, [&] {
        return std::make_shared<PindaoHomeTopCell>(ui::TableViewCellStyle::Default, kHomePinnedCellId);
    });
    auto post = lists_.postAt(kPinnedSection, indexPath.row);
    // The same capped count as numberOfRowsInSection, so the last-row flag lands on the last
    // visible row: with 6 pinned posts that is row 3, not row 5.
    const long rows = channelhome::pinnedRowCount(static_cast<long>(lists_.postList().size()));
    // If there is no post at this row, the cell gets an empty title and no read mark.
    cell->configure({post ? post->title.value_or("") : std::string(), post && post->isLocked, isCircleHome(),
        indexPath.row == rows - 1});
    return cell;
}

double ChannelHomeViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    switch (indexPath.section) {
    case kFansSection:
        return fansRowHeight();
    case kPinnedSection:
        return pinnedRowHeight();
    default:
        auto post = lists_.postAt(kPostSection, indexPath.row);
        // A row whose post is no longer there gets height 0.
        return post ? postRowHeight(*post) : 0;
    }
}

double ChannelHomeViewController::heightForHeaderInSection(ui::TableView&, long)
{
    return 0.01;
}

double ChannelHomeViewController::heightForFooterInSection(ui::TableView&, long section)
{
    // An 8-point gap parts the pinned rows from the post list; without pinned posts it shrinks to
    // 0.01, as below the other sections.
    return section == kPinnedSection && !lists_.postList().empty() ? 8 : 0.01;
}

void ChannelHomeViewController::didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // Done before the early returns below, so the row is deselected whichever way the tap goes.
    tableView.deselectRow(indexPath, false);
    if (indexPath.section == kFansSection) {
        ScreenRouter::shared().open("PindaoFansViewController", {{"kind_id", kind_id()}}, sharedController());
        return;
    }
    auto post = lists_.postAt(indexPath.section, indexPath.row);
    if (!post)
        return;
    if (indexPath.section == kPinnedSection) {
        // Recorded before the reload, because cellForRowAtIndexPath reads the read mark from the
        // post when it redraws the row.
        post->recordLocked();
        tableView.reloadData();
        // A pinned post without an id is marked as read, but there is nothing to open.
        if (post->postId.empty())
            return;
    }
    lists_.openPost(post, indexPath.row, indexPath.section == kPinnedSection);
}

// ---- Entries ---------------------------------------------------------------------------------

void ChannelHomeViewController::editBtnClick()
{
    EditChannelTabViewController::requestPindaoInfo(*this, kind_id(), wire("编辑频道"));
}

void ChannelHomeViewController::clickedCreatePostBtn()
{
    // Filled at the tap, so the entry gets the record as it stands then, or null when none has
    // arrived.
    ChannelPostEntry::Channel channel;
    channel.kindId = kind_id();
    channel.record = channelRecord_ ? channelRecord_->record : base::Json();
    channel.buyMoneyPostChannel = isBuyMoneyPostChannel();
    channel.buyGiftPostChannel = isBuyGiftPostChannel();
    channel.circleHome = isCircleHome();
    ChannelPostEntry::clickedCreatePostBtn(*this, channel);
}
