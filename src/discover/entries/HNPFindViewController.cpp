/*
 * Fills a table with discover entries and opens what a tapped one stands for. The refresh header
 * drives the loading: starting it, at first load or from the placeholder, leads to requestList,
 * whose answer goes through handleList and entriesFromResult into listArray_. The table methods
 * read that flat list as sections of two, and entryAt is where a section and row become an index.
 * A tap is then routed by the entry's type and id, either to a screen built here or through its
 * address.
 */
#include "discover/entries/HNPFindViewController.h"

#include "discover/entries/HNPFindTableViewCell.h"
#include "discover/entries/HotActivityPindaoTableVC2.h"
#include "uikit/refresh/RefreshControls.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/KRHtmlToApp.h"
#include "web/Routes.h"
#include "web/routes/DiscoverRoutes.h"

#include "core/app/KRAppSetting.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/screens/Rows.h"

#include "base/JsonValue.h"
#include "kits/Camera.h"
#include "kits/ProgressHUD.h"
#include "kits/RefreshControl.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

#include <algorithm>

std::shared_ptr<HNPFindViewController> HNPFindViewController::self()
{
    return sharedAs<HNPFindViewController>();
}

void HNPFindViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    auto table = tableView();
    view()->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    table->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    table->registerCell(HNPFindTableViewCell::kReuseIdentifier,
        [](const std::string& id) { return std::make_shared<HNPFindTableViewCell>(id); });
    table->separatorColor = ui::Color::rgb(230, 230, 230);
    setupNav();
    setUpRefresh();
    setUpPlaceHoderView();
    // Comes last because setUpRefresh has to have set header_. The first request is made through
    // the header's callback; nothing here calls requestList directly.
    header_->beginRefreshing();
}

void HNPFindViewController::setupNav()
{
    msgBtn_ = HNPMsgLeftTopBtn::installOn(*this, [](const std::shared_ptr<ui::ViewController>& from) {
        ScreenRouter::shared().open(routes::kLogin, base::Json::object(), from, ScreenRouter::How::Present);
    });
    navigationItem().setTitleView(
        QuilTools::getNavTitleView(QLLocalizable::localizedString("发现"), 0.5, 100));
}

void HNPFindViewController::setUpRefresh()
{
    // The controller keeps the header in header_ and the header keeps this callback, so a strong
    // capture would tie the two into a cycle and neither would be freed.
    std::weak_ptr<HNPFindViewController> weak = self();
    header_ = RefreshControls::installStateHeader(*tableView(), [weak] {
        if (auto tab = weak.lock())
            tab->requestList();
    });
}

void HNPFindViewController::setUpPlaceHoderView()
{
    placeHoderView_ = std::make_shared<NoNetPlaceHoderView>();
    placeHoderView_->setFrame(view()->bounds());
    std::weak_ptr<HNPFindViewController> weak = self();
    // A retry goes through the header instead of calling requestList, so it shows the same
    // progress as a pull-down and is ended by the same endRefreshing in handleList. The capture is
    // weak for the same reason as the header's.
    placeHoderView_->setNoNetPlaceHolderViewBlock([weak] {
        if (auto tab = weak.lock())
            tab->header_->beginRefreshing();
    });
    view()->addSubview(placeHoderView_);
    showPlaceholder(false);
}

void HNPFindViewController::showPlaceholder(bool shown)
{
    // Does nothing until setUpPlaceHoderView has made the view.
    if (!placeHoderView_)
        return;
    if (shown)
        view()->bringSubviewToFront(placeHoderView_);
    else
        view()->sendSubviewToBack(placeHoderView_);
    // Order and alpha change together: when hidden, the view is both behind the table and fully
    // transparent, yet stays in the hierarchy for the next failure.
    placeHoderView_->setAlpha(shown ? 1 : 0);
}

void HNPFindViewController::viewWillAppear(bool animated)
{
    KRTableViewController::viewWillAppear(animated);
    HNPMsgLeftTopBtn::screenWillAppear(*this);
}

void HNPFindViewController::tagClick()
{
    base::Json entries = base::Json::array();
    // The titles double as keys: postManagerView gets back just the chosen title and compares it
    // with the same localized words. The create title carries the channel word at its end, hence
    // the match by prefix there.
    entries.push_back({{"title", localized("扫一扫")}, {"image", wire("二维码")}});
    entries.push_back(
        {{"title", localized("创建") + KRAppSetting::standardSetting()->pindaoName}, {"image", wire("图片_添加")}});
    std::make_shared<PostManagerView>(
        std::move(entries), std::static_pointer_cast<PostManagerViewDelegate>(self()))
        ->show();
}

void HNPFindViewController::postManagerView(PostManagerView&, const std::string& selectedButtonTitle)
{
    if (selectedButtonTitle == localized("扫一扫")) {
        using Status = kits::Camera::AuthorizationStatus;
        const Status status = kits::Camera::shared().authorizationStatus();
        // These two statuses stop here with an error; any other one, including a permission not
        // yet asked for, goes on to the scanner.
        if (status == Status::Restricted || status == Status::Denied) {
            kits::ProgressHUD::showErrorWithStatus(localized("你没有相机访问权限"));
            return;
        }
        ScreenRouter::shared().open(discover::kScannerRoute,
            {std::static_pointer_cast<ScanViewControllerDelegate>(self()), {}}, sharedController(),
            ScreenRouter::How::Present);
    } else if (selectedButtonTitle.starts_with(localized("创建"))) {
        ScreenRouter::shared().open(
            routes::kCreateChannel, base::Json::object(), sharedController(), ScreenRouter::How::Push);
    }
}

void HNPFindViewController::scanViewController(ScanScreen& scanner, const std::string& text)
{
    scanner.showResult(text, sharedController());
}

void HNPFindViewController::requestList()
{
    ActionRequest::send(requestScope(), discoveractions::FetchEntries{},
        [this](const ActionResult<discoveractions::FetchEntries::Data>& result) { handleList(result); });
}

void HNPFindViewController::handleList(const ActionResult<discoveractions::FetchEntries::Data>& result)
{
    // The spinner is ended before the result is looked at, so a failure stops it as well.
    if (header_)
        header_->endRefreshing();
    if (auto entries = entriesFromResult(result, KRAppSetting::standardSetting()->isOpenPostTradingAuth())) {
        showPlaceholder(false);
        // The list is replaced before the reload, since the table's questions about counts and
        // cells are answered from it.
        listArray_ = std::move(*entries);
        tableView()->reloadData();
    } else if (listArray_.empty()) {
        // A failed refresh leaves rows from an earlier reply on screen; the placeholder is for a
        // failure with no rows to fall back on.
        showPlaceholder(true);
    }
}

std::optional<std::vector<HNPFindCellModel>> HNPFindViewController::entriesFromResult(
    const ActionResult<discoveractions::FetchEntries::Data>& result, bool tradingAuth)
{
    if (!result.isDone())
        return std::nullopt;
    // A copy, because the result is const and the filter below erases from the list.
    std::vector<HNPFindCellModel> entries = result.data();
    if (tradingAuth)
        std::erase_if(entries,
            [](const HNPFindCellModel& entry) { return entry.findCellID == 5 || entry.findCellID == 7; });
    return entries;
}

const HNPFindCellModel* HNPFindViewController::entryAt(const ui::IndexPath& indexPath) const
{
    // Rows above 1 are refused because they would run into the next section: section 0, row 2
    // would give index 2, which is section 1, row 0.
    if (indexPath.section < 0 || indexPath.row < 0 || indexPath.row > 1)
        return nullptr;
    // Section 2, row 1 is index 2 * 2 + 1 = 5. didSelectRowAtIndexPath repeats this formula, so
    // the two have to change together.
    return rowAt(listArray_, 2 * indexPath.section + (indexPath.row > 0 ? 1 : 0));
}

long HNPFindViewController::numberOfSectionsInTableView(ui::TableView&)
{
    // Rounds up, so an odd last entry gets a section of its own: 5 entries give (5 + 1) / 2 = 3.
    return static_cast<long>((listArray_.size() + 1) / 2);
}

long HNPFindViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    // With 5 entries, section 1 has 5 - 2 = 3 remaining, clamped to 2, and section 2 has 1. The
    // cast to a signed type matters: a section past the end gives a negative number that clamps to
    // 0 instead of wrapping.
    const long remaining = static_cast<long>(listArray_.size()) - 2 * section;
    return std::clamp(remaining, 0L, 2L);
}

double HNPFindViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return 46;
}

double HNPFindViewController::heightForHeaderInSection(ui::TableView&, long)
{
    return 8;
}

double HNPFindViewController::heightForFooterInSection(ui::TableView&, long)
{
    return 0.1;
}

std::shared_ptr<ui::TableViewCell> HNPFindViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    const HNPFindCellModel* entry = entryAt(indexPath);
    auto cell = dequeue<HNPFindTableViewCell>(tableView, HNPFindTableViewCell::kReuseIdentifier, indexPath);
    // Either a missing cell or an index without an entry falls back to the base class, so setModel
    // is not reached with a null entry.
    if (!cell || !entry)
        return KRTableViewController::cellForRowAtIndexPath(tableView, indexPath);
    cell->setModel(*entry);
    return cell;
}

void HNPFindViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, true);
    const HNPFindCellModel* found = entryAt(indexPath);
    if (!found)
        return;
    // Copied because found points into listArray_, whose elements are replaced when a new reply
    // arrives.
    const HNPFindCellModel entry = *found;
    // Type "ys" is chosen by id among the cases below and returns before the address is
    // considered; ids without a case do nothing.
    if (entry.type == "ys") {
        switch (entry.findCellID) {
        case 1: {
            auto list = std::make_shared<HotActivityPindaoTableVC2>();
            // Titled as its entry's row names it.
            list->navigationItem().setTitleView(
                QuilTools::getNavTitleView(QLLocalizable::localizedString(entry.name), 0, 80));
            if (auto navigation = navigationController())
                navigation->pushViewController(list, true);
            const size_t index = static_cast<size_t>(2 * indexPath.section + (indexPath.row > 0 ? 1 : 0));
            // The spot is cleared in the list first, as the reloaded row reads its entry from
            // there. This lasts until the next successful reply replaces the list.
            listArray_[index].showRedSpot = false;
            tableView.reloadRows({indexPath});
            break;
        }
        case 2:
        case 4:
            BrintUtil::showMsg(localized("此功能暂未开启，敬请期待!"), localized("通知"));
            break;
        case 3:
            // When the router makes no screen, the tap has no further effect.
            if (auto square = ScreenRouter::shared().make(routes::kSquare, base::Json::object())) {
                square->hidesBottomBarWhenPushed = true;
                if (auto navigation = navigationController())
                    navigation->pushViewController(square, true);
            }
            break;
        default:
            break;
        }
        return;
    }
    // An empty type, or one containing "pv", is opened by address; other types are ignored.
    if (entry.type.empty() || entry.type.find("pv") != std::string::npos) {
        // The web screen is the fallback, used when the address did not lead to a screen of the
        // app.
        if (!KRHtmlToApp::isGotoAppWithUrlStr(entry.url, sharedController()))
            KRHtmlToApp::toWebVCWithUrlStr(entry.url, sharedController());
    }
}
