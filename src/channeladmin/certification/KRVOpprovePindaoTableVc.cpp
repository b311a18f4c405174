/*
 * Runs one channel's page as a table of two sections, notices above and applications below, with
 * the action button as the footer of the first. Two list requests and a permission request run
 * side by side and may be answered in any order, so their handlers update their own state and
 * reload the table. afficheArray_, opproveArray_ and userPm_ together decide the rows, the look of
 * the button and what a touch on it does. That touch ends in the login screen, a short message or
 * the post composer.
 */
#include "channeladmin/certification/KRVOpprovePindaoTableVc.h"

#include "channeladmin/certification/CertificationReplies.h"
#include "channeladmin/certification/PindaoAfficheCell.h"
#include "channeladmin/public/ChannelPostEntry.h"
#include "channeladmin/public/KRVPindaoAfficheCell.h"
#include "models/channels/ChannelActions.h"
#include "models/channels/Pindao.h"
#include "uikit/screens/Rows.h"
#include "web/routes/ChannelsRoutes.h"
#include "web/routes/PostpageRoutes.h"

#include "core/net/ApiUrl.h"
#include "core/net/ReplyMessage.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "core/util/html.h"
#include "uikit/controls/Praise.h"
#include "uikit/refresh/RefreshControls.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/KRVStaticUtil.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "gfx/Font.h"
#include "ui/BarButtonItem.h"
#include "ui/Screen.h"

#include <algorithm>
#include <initializer_list>

namespace {

const ui::Color kOrange = ui::Color::rgb(235, 131, 60);

// `text` with each "%@" filled by the next of `values`, in order.
std::string fill(std::string text, std::initializer_list<std::string> values)
{
    size_t from = 0;
    for (const std::string& value : values) {
        const size_t at = text.find("%@", from);
        // Values left over once the marks run out are dropped; marks left over stay in the text.
        if (at == std::string::npos)
            break;
        text.replace(at, 2, value);
        // Searching on behind the inserted value keeps a "%@" inside a user name from being
        // filled. "%@申请成为%@" with "A%@" and "B" gives "A%@申请成为B".
        from = at + value.size();
    }
    return text;
}

// The composer's title: the member's application, or a manager's notice.
std::string composerTitle(bool applies, const std::string& channelName)
{
    if (!applies)
        return localized("发布公告");
    // Filled after the lookup: a filled sentence is no key of any table.
    return fill(localized("%@申请成为%@"), {QuilTools::getUserNameStr(), channelName});
}

} // namespace

// The colour starts as orange because the footer can be built before an applications reply has
// chosen one.
KRVOpprovePindaoTableVc::KRVOpprovePindaoTableVc(Params params, ui::TableViewStyle style)
    : KRTableViewController(style)
    , kindId_(std::move(params.kindId))
    , channelName_(std::move(params.channelName))
    , kStatus_(params.kStatus)
    , opproveColour_(kOrange)
{
}

void KRVOpprovePindaoTableVc::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    setTitleName();
    // Registers the cell classes before setUpRefresh() starts the requests whose replies reload
    // the table.
    setuptableView();
    page_ = 10;
    setUpRefresh();
    // Works from the stored permission for now; the reply to getUserPm() then hides the button or
    // replaces it.
    setNavigation(false);
    getUserPm();
}

void KRVOpprovePindaoTableVc::viewWillAppear(bool animated)
{
    KRTableViewController::viewWillAppear(animated);
    // Puts the channel's title back if it was changed while another screen was in front.
    setTitleName();
}

void KRVOpprovePindaoTableVc::setTitleName()
{
    setTitle(certification::titleFor(channelName_));
    navigationItem().setTitleIdentifier("channel-name");
}

void KRVOpprovePindaoTableVc::setuptableView()
{
    auto table = tableView();
    table->showsVerticalScrollIndicator = false;
    table->setBackgroundColor(ui::Color::rgb(243, 243, 245));
    table->registerClass<PindaoAfficheCell>("PindaoAfficheCell");
    table->registerClass<KRVPindaoAfficheCell>("KRVPindaoAfficheCell");
}

void KRVOpprovePindaoTableVc::setUpRefresh()
{
    std::weak_ptr<ui::ViewController> weak = sharedController();
    header_ = RefreshControls::plainHeader([weak] {
        if (auto alive = weak.lock())
            static_cast<KRVOpprovePindaoTableVc&>(*alive).beginRefreshing();
    });
    header_->ignoredScrollViewContentInsetTop = 10;
    kits::setRefreshHeader(*tableView(), header_);
    header_->beginRefreshing();
}

void KRVOpprovePindaoTableVc::beginRefreshing()
{
    initData(0);
}

std::shared_ptr<ui::Button> KRVOpprovePindaoTableVc::editBtn()
{
    auto item = navigationItem().rightBarButtonItem();
    // Null both when the bar has no item and when the item's view is not a button.
    return item ? std::dynamic_pointer_cast<ui::Button>(item->customView) : nullptr;
}

// On load, replacing is false and the stored permission decides whether the button can be seen.
// After a reply that grants rights it is true, and the button is shown whatever value is stored.
void KRVOpprovePindaoTableVc::setNavigation(bool replacing)
{
    auto button = ui::Button::make(ui::ButtonType::Custom);
    button->setTitle(localized("编辑"));
    button->setTitleColor(ui::Color::black());
    if (replacing)
        button->titleLabel()->setFont(gfx::Font::systemFont(14));
    button->sizeToFit();
    std::weak_ptr<ui::ViewController> weak = sharedController();
    button->addTarget(ui::TouchUpInside, [weak](ui::Control& control) {
        if (auto alive = weak.lock())
            static_cast<KRVOpprovePindaoTableVc&>(*alive).editPindao(static_cast<ui::Button&>(control));
    });
    // A hidden button is still put on the bar, so editBtn() can find it.
    if (!replacing && KRVStaticUtil::storedUserPm() < 0)
        button->setHidden(true);
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(button));
}

// One refresh sends both requests without waiting for either. The index is only sent along: an
// accepted reply replaces its whole array whatever the index was.
void KRVOpprovePindaoTableVc::initData(long index)
{
    sendList(ApiUrl::getBbs_auth_notice_post(), index, true);
    sendList(ApiUrl::getLbbs_bbs_auth_posts(), index, false);
}

void KRVOpprovePindaoTableVc::sendList(const std::string& action, long index, bool notices)
{
    const base::Json parameters
        = {{"id", kindId_}, {"app_kind", QuilTools::getApp_kind()}, {"index", index}, {"size", page_}};
    // Both requests share this code, so the captured flag is what leads a reply to its own
    // handler.
    requestScope().add(certification::askList(
        action, parameters,
        [this, notices](const base::Json& reply) {
            if (notices)
                handleNoticesReply(reply);
            else
                handleApplicationsReply(reply);
        },
        [this] { handleListFailure(); }));
}

void KRVOpprovePindaoTableVc::endHeader()
{
    if (header_)
        header_->endRefreshing();
}

void KRVOpprovePindaoTableVc::handleNoticesReply(const base::Json& reply)
{
    switch (certification::judgeList(reply)) {
    case certification::ListVerdict::Taken:
        afficheArray_ = certification::noticesOf(reply);
        tableView()->reloadData();
        // The applications end the header.
        return;
    // Unlike the accepted case, this ends the header at once, even if the applications are still
    // on their way.
    case certification::ListVerdict::Kept:
        endHeader();
        return;
    case certification::ListVerdict::Unanswered:
        BrintUtil::showMsg("", certification::replyMessage(reply));
        endHeader();
        return;
    }
}

void KRVOpprovePindaoTableVc::handleApplicationsReply(const base::Json& reply)
{
    switch (certification::judgeList(reply)) {
    case certification::ListVerdict::Taken:
        opproveArray_ = certification::applicationsOf(reply);
        // Has to come before the reload, because the footer built there reads opproveColour_.
        makeBtnGray();
        tableView()->reloadData();
        endHeader();
        return;
    case certification::ListVerdict::Kept:
        endHeader();
        return;
    case certification::ListVerdict::Unanswered:
        BrintUtil::showMsg("", certification::replyMessage(reply));
        endHeader();
        return;
    }
}

// Serves both requests, so one failure ends the header while the other may still be running. The
// lists keep their contents.
void KRVOpprovePindaoTableVc::handleListFailure()
{
    endHeader();
}

void KRVOpprovePindaoTableVc::getUserPm()
{
    ActionRequest::send(requestScope(), FetchUserPm{BrintUtil::getUdidStr()},
        [this](const ActionResult<KrvUserPm>& result) { handlePermissionReply(result); });
}

void KRVOpprovePindaoTableVc::handlePermissionReply(const ActionResult<KrvUserPm>& result)
{
    // A failed reply leaves userPm_ as it was, so viewerApplies() goes on with the earlier reply
    // or the stored value.
    if (!result.isDone())
        return;
    userPm_ = result.data();
    // The sign decides: -1 gives "申请认证" and hides the edit button, while 0 already gives "发布公告"
    // and a visible edit button.
    if (userPm_->pmValue() < 0) {
        // The button is null until the table has asked for its footer, which may be after this
        // reply.
        if (opproveBtn_)
            opproveBtn_->setTitle(localized("申请认证"));
        if (auto edit = editBtn())
            edit->setHidden(true);
    } else {
        if (opproveBtn_)
            opproveBtn_->setTitle(localized("发布公告"));
        setNavigation(true);
    }
    // The branches above change only the button's text. Its colour follows when the reload builds
    // a new footer from userPm_.
    tableView()->reloadData();
}

std::string KRVOpprovePindaoTableVc::viewerId()
{
    return BrintUtil::isLogined() ? QuilTools::getUidStr() : std::string();
}

// With 1 stored and no reply yet the result is false; once a reply of -1 is held it is true,
// whatever is stored.
bool KRVOpprovePindaoTableVc::viewerApplies() const
{
    // Until the page's own permission reply, the member's stored value decides, as for the edit
    // button; neither grants a right it does not hold.
    return (userPm_ ? userPm_->pmValue() : KRVStaticUtil::storedUserPm()) < 0;
}

void KRVOpprovePindaoTableVc::makeBtnGray()
{
    switch (certification::buttonTint(opproveArray_, viewerId())) {
    case certification::ButtonTint::Orange:
        opproveColour_ = kOrange;
        break;
    case certification::ButtonTint::Grey:
        opproveColour_ = html::colorWithHexString("a0a0a0");
        break;
    // Keeps the colour of the last reply that chose one, or the orange set by the constructor.
    case certification::ButtonTint::Unchanged:
        break;
    }
    // Only an applicant's button takes the tint; a manager's stays orange. The colour is stored in
    // both cases, for footers built later.
    if (opproveBtn_ && viewerApplies())
        opproveBtn_->setBackgroundColor(opproveColour_);
}

// Reads the stored permission and not userPm_, unlike viewerApplies().
bool KRVOpprovePindaoTableVc::showsHint() const
{
    return afficheArray_.empty() && KRVStaticUtil::storedUserPm() >= 0;
}

long KRVOpprovePindaoTableVc::numberOfRowsInSection(ui::TableView&, long section)
{
    // Three notices give three rows. With none, a stored permission of 0 or more gives one row for
    // the hint, and a negative one gives no row.
    if (section == 0)
        return afficheArray_.empty() ? (showsHint() ? 1 : 0) : static_cast<long>(afficheArray_.size());
    if (section == 1)
        return static_cast<long>(opproveArray_.size());
    return 0;
}

double KRVOpprovePindaoTableVc::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    return indexPath.section == 0 ? 42 : 60;
}

std::shared_ptr<ui::TableViewCell> KRVOpprovePindaoTableVc::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // Must be tested before the notice branch, which would find no item for the hint row and
    // return a cell without content.
    if (indexPath.section == 0 && afficheArray_.empty()) {
        auto tip = dequeue<AfficheTipCell>(tableView, AfficheTipCell::kReuseIdentifier);
        tip->configure(channelName_);
        return tip;
    }
    if (indexPath.section == 0) {
        auto cell = dequeue<PindaoAfficheCell>(tableView, "PindaoAfficheCell", indexPath);
        if (const auto* item = rowAt(afficheArray_, indexPath))
            cell->setItem(*item);
        return cell;
    }
    auto cell = dequeue<KRVPindaoAfficheCell>(tableView, "KRVPindaoAfficheCell", indexPath);
    if (const auto* item = rowAt(opproveArray_, indexPath))
        cell->setItem(*item);
    return cell;
}

std::shared_ptr<ui::View> KRVOpprovePindaoTableVc::viewForFooterInSection(ui::TableView&, long section)
{
    if (section != 0)
        return nullptr;
    // Rebuilt on every reload from the permission reply held then.
    const double width = ui::Screen::main().size().width;
    auto footer = std::make_shared<ui::View>(ui::Rect{0, 0, width, 60});
    footer->setBackgroundColor(ui::Color::white(1));
    // Replaces the button of the previous footer, so code that changes its text or colour has to
    // go through opproveBtn_ and not keep an older pointer.
    opproveBtn_ = ui::Button::make(ui::ButtonType::Custom);
    // 10 above, 40 for the button and 10 below fill the 60 points that heightForFooterInSection()
    // gives this section.
    opproveBtn_->setFrame({15, 10, width - 30, 40});
    opproveBtn_->setCornerRadius(5);
    opproveBtn_->setClipsToBounds(true);
    opproveBtn_->setTitleColor(ui::Color::white(1));
    if (viewerApplies()) {
        opproveBtn_->setTitle(localized("申请认证"));
        opproveBtn_->setBackgroundColor(opproveColour_);
    } else {
        opproveBtn_->setTitle(localized("发布公告"));
        opproveBtn_->setBackgroundColor(kOrange);
    }
    // opproveBtn_ holds the button, so a strong pointer in its action would keep page and button
    // alive in a cycle.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    opproveBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto alive = weak.lock())
            static_cast<KRVOpprovePindaoTableVc&>(*alive).issuanceOrApply();
    });
    footer->addSubview(opproveBtn_);
    return footer;
}

void KRVOpprovePindaoTableVc::didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, true);
    postpage::PostPageParams params;
    if (indexPath.section == 0) {
        // The hint row has no notice behind it, so a tap on it ends at this check.
        const auto* affiche = rowAt(afficheArray_, indexPath);
        if (!affiche)
            return;
        params.parameters = {{"post_id", certification::postIdText(base::Json(affiche->post_id))},
            {"opprove_channel", true}, {"affiche", true}};
    } else {
        const auto* opprove = rowAt(opproveArray_, indexPath);
        // The array holds shared pointers, so both the slot and the pointer in it are checked.
        if (!opprove || !*opprove)
            return;
        params.parameters
            = {{"post_id", certification::postIdText((*opprove)->post_id)}, {"opprove_channel", true}};
        // Hands over the shared pointer, so the post page works on the same object as this list.
        params.opproveModel = *opprove;
    }
    ScreenRouter::shared().open(postpage::kPostRoute, params, sharedController(), ScreenRouter::How::Push);
}

void KRVOpprovePindaoTableVc::issuanceOrApply()
{
    // Login comes first because viewerId() is empty for a visitor, which leaves no member to match
    // against the applications.
    if (!BrintUtil::isLogined()) {
        ScreenRouter::shared().open(
            routes::kLogin, base::Json::object(), sharedController(), ScreenRouter::How::Present);
        return;
    }
    if (viewerApplies()) {
        // Judged from the applications held by this page, without asking the service again. An
        // applicant gets on to the composer only with MayApply; a manager skips this check.
        switch (certification::applyState(opproveArray_, viewerId())) {
        case certification::ApplyState::Granted:
            Praise::hudShowTextOnly(localized("您已获得此认证"), view());
            return;
        case certification::ApplyState::UnderReview:
            Praise::hudShowTextOnly(localized("您已提交此认证,待审核"), view());
            return;
        case certification::ApplyState::MayApply:
            break;
        }
    }
    ChannelPostEntry::Channel channel;
    channel.kindId = kindId_;
    channel.record = {{"kind", channelName_}, {"k_status", kStatus_}};
    channel.passesKinds = true;
    // Made at the touch, from the permission known then. In the untranslated text, user A on
    // channel B gets "A申请成为B", and a manager gets "发布公告".
    channel.composerTitle = composerTitle(viewerApplies(), channelName_);
    ChannelPostEntry::clickedCreatePostBtn(*this, channel);
}

void KRVOpprovePindaoTableVc::creatPost()
{
    // Fills the same fields as issuanceOrApply(), so a change to the record there is needed here
    // too.
    ChannelPostEntry::Channel channel;
    channel.kindId = kindId_;
    channel.record = {{"kind", channelName_}, {"k_status", kStatus_}};
    channel.passesKinds = true;
    channel.composerTitle = composerTitle(viewerApplies(), channelName_);
    ChannelPostEntry::creatPost(*this, channel);
}

void KRVOpprovePindaoTableVc::editPindao(ui::Button& button)
{
    // Keeps a second tap from sending another request; handleChannelInfoReply() turns touches on
    // again for success and failure alike.
    button.setUserInteractionEnabled(false);
    // Held weakly because setNavigation(true) can put a new button on the bar while the request
    // runs, and the old one may be gone by the reply.
    std::weak_ptr<ui::View> weakButton = button.sharedView();
    ActionRequest::send(requestScope(), channelactions::FetchChannelInfo{kindId_},
        [this, weakButton](const ActionResult<std::shared_ptr<Pindao>>& result) {
            // The handler takes a reference and touches the button first, so when the old one is
            // gone it gets a throwaway button.
            if (auto alive = std::static_pointer_cast<ui::Button>(weakButton.lock()))
                handleChannelInfoReply(*alive, result);
            else
                handleChannelInfoReply(*ui::Button::make(ui::ButtonType::Custom), result);
        });
}

void KRVOpprovePindaoTableVc::handleChannelInfoReply(
    ui::Button& button, const ActionResult<std::shared_ptr<Pindao>>& result)
{
    button.setUserInteractionEnabled(true);
    // Both tests are needed: a finished request can still carry a null channel, and the code below
    // dereferences it.
    if (!result.isDone() || !result.data()) {
        // No editor on a channel the service did not give.
        Praise::hudShowTextOnly(
            localized("失败") + "：" + orNetworkText(result.message()), sharedController());
        return;
    }
    std::shared_ptr<Pindao> pindao = result.data();
    // Overwrites the id from the reply with the page's own, so the editor works on the channel
    // this page was opened for.
    pindao->pindaoId = kindId_;
    ScreenRouter::shared().open(channels::kEditChannelRoute, channels::EditChannelParams{pindao, 2},
        sharedController(), ScreenRouter::How::Push);
}
