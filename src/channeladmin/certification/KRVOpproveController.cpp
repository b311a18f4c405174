/*
 * Shows a member's channels in a table that can be refreshed and opens a page for the one tapped.
 * viewDidLoad() prepares the navigation bar and starts the refresh header, whose callback leads
 * through beginRefreshing() to initData(). An accepted reply changes dataArray_, which row counts,
 * cells, taps and separators all read, so the table is reloaded after it. Failed requests leave
 * the rows as they were and only end the header.
 */
#include "channeladmin/certification/KRVOpproveController.h"

#include "channeladmin/certification/CertificationReplies.h"
#include "channeladmin/certification/KRVOpproveManagerCell.h"
#include "channeladmin/certification/KRVOpprovePindaoTableVc.h"
#include "channeladmin/create/CreatChannelViewController.h"

#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/refresh/RefreshControls.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "gfx/Font.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

KRVOpproveController::KRVOpproveController(ui::TableViewStyle style)
    : KRTableViewController(style)
{
}

void KRVOpproveController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    // initData() sends this as the request size, so it is set before setUpRefresh() starts the
    // header.
    page_ = 10;
    setNavigaton();
    setUpRefresh();
    setUpTableView();
}

void KRVOpproveController::setNavigaton()
{
    // The me tab titles the list with the caption as it stands, in every language.
    if (title() != wire("认证管理")) {
        // The title is read while the view loads, so the opener has to set it before that to get
        // the create button.
        navigationItem().setRightBarButtonItem(nullptr);
        return;
    }
    navigationItem().setTitleIdentifier("certification-caption");
    auto button = ui::Button::make(ui::ButtonType::Custom);
    button->setTitle(localized("创建认证"));
    button->setTitleColor(ui::Color::black());
    button->titleLabel()->setFont(gfx::Font::systemFont(15));
    button->sizeToFit();
    // The button hangs on this controller's navigation item, so a strong pointer in its action
    // would keep both alive in a cycle.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    button->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto alive = weak.lock())
            static_cast<KRVOpproveController&>(*alive).creatOpproveBtnClick();
    });
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(button));
}

void KRVOpproveController::setUpRefresh()
{
    std::weak_ptr<ui::ViewController> weak = sharedController();
    header_ = RefreshControls::plainHeader([weak] {
        if (auto alive = weak.lock())
            static_cast<KRVOpproveController&>(*alive).beginRefreshing();
    });
    header_->ignoredScrollViewContentInsetTop = 10;
    kits::setRefreshHeader(*tableView(), header_);
    header_->beginRefreshing();
}

void KRVOpproveController::setUpTableView()
{
    auto table = tableView();
    // No lines until there are rows; updateSeparators() switches them on after a reply.
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    KRVOpproveManagerCell::registerIn(*table);
    table->setBackgroundColor(ui::Color::rgb(235, 235, 235));
}

void KRVOpproveController::beginRefreshing()
{
    initData(0);
}

void KRVOpproveController::initData(long index)
{
    const base::Json parameters = {{"uid", QuilTools::getUidStr()}, {"app_kind", QuilTools::getApp_kind()},
        {"index", index}, {"size", page_}};
    // The callbacks capture a bare this and must not run once the controller is gone, so the
    // request is handed to requestScope() rather than left loose.
    requestScope().add(certification::askList(
        ApiUrl::get_auth_pindao(), parameters,
        [this, index](const base::Json& reply) { handleListReply(index, reply); },
        [this] { handleListFailure(); }));
}

void KRVOpproveController::handleListReply(long index, const base::Json& reply)
{
    switch (certification::judgeList(reply)) {
    case certification::ListVerdict::Taken:
        // The old rows are cleared only when an accepted reply is at hand, so they stay visible
        // while the request runs. With 10 rows held and 10 arriving, index 0 ends at 10 rows and
        // any other index at 20.
        if (index == 0)
            dataArray_.clear();
        for (auto& channel : certification::channelsOf(reply))
            dataArray_.push_back(std::move(channel));
        break;
    case certification::ListVerdict::Kept:
        // A refusal keeps the channels shown.
        break;
    // Leaves before the reload because the rows have not changed, but still has to end the header.
    case certification::ListVerdict::Unanswered:
        BrintUtil::showMsg("", certification::replyMessage(reply));
        if (header_)
            header_->endRefreshing();
        return;
    }
    tableView()->reloadData();
    if (header_)
        header_->endRefreshing();
    updateSeparators();
}

void KRVOpproveController::handleListFailure()
{
    if (header_)
        header_->endRefreshing();
}

void KRVOpproveController::updateSeparators()
{
    tableView()->separatorStyle = dataArray_.empty() ? ui::TableViewCellSeparatorStyle::None
                                                     : ui::TableViewCellSeparatorStyle::SingleLine;
}

std::shared_ptr<ui::TableViewCell> KRVOpproveController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<KRVOpproveManagerCell>(tableView, KRVOpproveManagerCell::kReuseIdentifier, indexPath);
    // When rowAt finds no item, the cell is returned as dequeued instead of reading past the
    // array.
    if (auto* item = rowAt(dataArray_, indexPath))
        cell->setListmodel(*item);
    return cell;
}

void KRVOpproveController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, true);
    auto* item = rowAt(dataArray_, indexPath);
    if (!item)
        return;
    // Nothing here resumes the tap after login; the member has to tap the row again.
    if (!BrintUtil::isLogined()) {
        ScreenRouter::shared().open(
            routes::kLogin, base::Json::object(), sharedController(), ScreenRouter::How::Present);
        return;
    }
    // This refers into dataArray_ and holds only until the vector changes. Params takes its own
    // copies, so the new page does not depend on it.
    const KRVAuthPindaoListModel& channel = *item;
    auto page = std::make_shared<KRVOpprovePindaoTableVc>(
        KRVOpprovePindaoTableVc::Params{std::to_string(channel.kind_id), channel.bbs_kind, channel.k_status},
        ui::TableViewStyle::Grouped);
    page->setTitle(certification::titleFor(channel.bbs_kind));
    if (auto navigation = navigationController())
        navigation->pushViewController(page, true);
}

void KRVOpproveController::creatOpproveBtnClick()
{
    auto picker = std::make_shared<CreatChannelViewController>();
    auto navigation = navigationController();
    // Without a navigation controller the picker is dropped and no timer is started.
    if (!navigation)
        return;
    navigation->pushViewController(picker, true);
    std::weak_ptr<CreatChannelViewController> weak = picker;
    // The picker is called 0.1 seconds after the push, not in the same turn of the run loop. It is
    // held weakly, so leaving it within that time makes the call do nothing.
    pickerTimer_ = base::RunLoop::main().schedule(0.1, false, [weak] {
        if (auto alive = weak.lock())
            alive->clickOpproveBtn();
    });
}
