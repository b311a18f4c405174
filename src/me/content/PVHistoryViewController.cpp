/*
 * Shows the stored browse history as a table and lets the member reopen a page or clear
 * everything. pvList_ is a snapshot of the store: it is read on load and again at each appearance,
 * and the row count, the cells and taps all work from it. Whoever replaces the snapshot must then
 * reload the table and update the placeholder. Clearing takes two steps, the question in
 * removeHistory and the deletion in clickedButtonAtIndex.
 */
#include "me/content/PVHistoryViewController.h"

#include "me/public/PVHistory.h"
#include "posts/public/PVHistoryViewCell.h"
#include "uikit/feedback/XNPlaceHolder.h"

#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/HNPExtension.h"
#include "web/Routes.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "base/JsonValue.h"
#include "base/Localized.h"
#include "core/util/QLLocalizable.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

namespace {

constexpr long kClearAlertTag = 1;

// The history's entry at a row, or null past the history.
const base::Json* entryAt(const base::Json& history, const ui::IndexPath& path)
{
    // The array check comes first because get_ref asks for the list as an array and must not be
    // used on another JSON type.
    return history.is_array() ? rowAt(history.get_ref<const base::Json::array_t&>(), path) : nullptr;
}

} // namespace

PVHistoryViewController::PVHistoryViewController()
    : KRTableViewController(ui::TableViewStyle::Plain)
{
}

void PVHistoryViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    pvList_ = PVHistory::getPVHistors();
    auto table = tableView();
    table->setTableFooterView(std::make_shared<ui::View>());
    table->separatorColor = ui::Color::rgb(230, 230, 230);
    table->registerCell(PVHistoryViewCell::kReuseIdentifier,
        [](const std::string&) { return std::make_shared<PVHistoryViewCell>(); });
    setNav();
}

void PVHistoryViewController::viewWillAppear(bool animated)
{
    KRTableViewController::viewWillAppear(animated);
    // A page opened from here moves its entry to the top; show that on return.
    pvList_ = PVHistory::getPVHistors();
    tableView()->reloadData();
    // The placeholder asks the same row count the table uses, so the two cannot disagree about an
    // empty list.
    XNPlaceHolder::showWhenEmpty(*tableView(), numberOfRowsInSection(*tableView(), 0) == 0);
}

void PVHistoryViewController::setNav()
{
    // The blank title leaves the back button without text on screens pushed from here.
    navigationItem().setBackBarButtonItem(
        std::make_shared<ui::BarButtonItem>("", ui::BarButtonItem::Action()));
    auto holder = std::make_shared<ui::View>(ui::Rect{0, 0, 40, 30});
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{14, 0, 32, 30});
    if (auto image = gfx::Image::named("section_channel_item_delete"))
        button->setImage(HNPExtension::imageByTintColor(*image, ui::Color::rgb(87, 95, 103)));
    button->addTarget(ui::TouchUpInside, [this](ui::Control&) { removeHistory(); });
    holder->addSubview(button);
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(holder));
}

long PVHistoryViewController::numberOfRowsInSection(ui::TableView&, long)
{
    // The size of a JSON object would count its members, so anything but an array gives no rows.
    return pvList_.is_array() ? static_cast<long>(pvList_.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> PVHistoryViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<PVHistoryViewCell>(tableView, PVHistoryViewCell::kReuseIdentifier);
    // A row past the snapshot still gets a cell, only without content from configure.
    if (const base::Json* entry = entryAt(pvList_, indexPath))
        cell->configure(*entry);
    return cell;
}

void PVHistoryViewController::didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, true);
    const base::Json* listed = entryAt(pvList_, indexPath);
    if (!listed)
        return;
    // Copied because listed points into pvList_, which viewWillAppear replaces; the copy stays
    // valid whatever opening a page sets off.
    const base::Json entry = *listed;
    const std::string id = std::to_string(base::longLongValue(entry, "id"));
    // The stored kind picks the way to open the page. An entry of neither kind is deselected and
    // opens nothing.
    if (PVHistory::isPostPV(entry)) {
        auto opened = ScreenRouter::shared().open(routes::kPost, {{"post_id", id}}, sharedController());
        if (opened.screen) {
            opened.screen->navigationItem().setTitle(QLLocalizable::localizedString("查看话题"));
            opened.screen->hidesBottomBarWhenPushed = true;
        }
    } else if (PVHistory::isPindaoPV(entry)) {
        HNPCircleJumpTool::jumpWithId(id, navigationController());
    }
}

// Only asks. The answer arrives in clickedButtonAtIndex, which recognises this alert by its tag.
void PVHistoryViewController::removeHistory()
{
    // These four texts are shown as written, in every language.
    auto alert = ui::AlertView::make(wire("清除浏览历史吗？"),
        wire("此浏览历史仅保存在本地目录中，不会上传到服务器,如果您删除它，将无法恢复。"),
        sharedAs<ui::AlertViewDelegate>(), wire("取消"), {wire("清除")});
    alert->setTag(kClearAlertTag);
    alert->show();
}

void PVHistoryViewController::clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex)
{
    // Index 1 is the clearing button, the first one after cancel; any other index leaves the
    // history as it is.
    if (alert.tag() != kClearAlertTag || buttonIndex != 1)
        return;
    PVHistory::deleteAllPVHistories();
    // The snapshot has to be emptied before the reload, since the table takes its row count from
    // it and would otherwise show the deleted entries again.
    pvList_ = base::Json::array();
    tableView()->reloadData();
    XNPlaceHolder::showWhenEmpty(*tableView(), true);
}
