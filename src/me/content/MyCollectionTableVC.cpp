/*
 * Lists the collected posts page by page. PagedRows does the loading: paging() tells it what to
 * request and how to read an item, and the table callbacks take the records from rows() and
 * rowAt(). A tap on a row goes to KRPostJumpTool, while a tap on the author's picture goes through
 * txClicked() to the router.
 */
#include "me/content/MyCollectionTableVC.h"

#include "me/content/MyCollectionTableCell.h"

#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/routes/KRPostJumpTool.h"

#include "base/JsonValue.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "ui/NavigationController.h"

MyCollectionRecord MyCollectionRecord::modelWithDic(const base::Json& dic)
{
    MyCollectionRecord record;
    if (!dic.is_object())
        return record;
    record.postId = base::stringValue(dic, "post_id");
    record.url = base::stringValue(dic, "url");
    record.subject = base::stringValue(dic, "subject");
    record.ownerName = base::stringValue(dic, "owner_name");
    record.ownerUid = base::longLongValue(dic, "owner_uid");
    record.imgId = base::longLongValue(dic, "img_id");
    // Kept as it came, number or string; without the key createTime stays at its default.
    if (const base::Json* time = base::find(dic, "create_time"))
        record.createTime = *time;
    return record;
}

MyCollectionTableVC::MyCollectionTableVC()
    : KRTableViewController(ui::TableViewStyle::Plain)
{
}

MyCollectionTableVC::Paging MyCollectionTableVC::paging()
{
    return {.action = ApiUrl::myCollectionUrlStr(),
        .parameters = [](long begin) -> base::Json {
            // The numbers are sent as text, so the page size goes out as "20".
            return {{"uid", BrintUtil::getUdidStr()}, {"op", "0"}, {"act_kind", "1"},
                {"index", std::to_string(begin)}, {"size", std::to_string(kPageSize)}};
        },
        .cacheKey = "",
        .read = [](const base::Json& item) -> std::optional<MyCollectionRecord> {
            // An item that is no object gives no record; modelWithDic() alone would return a blank
            // one.
            if (!item.is_object())
                return std::nullopt;
            return MyCollectionRecord::modelWithDic(item);
        },
        .options = {.showsNoMoreData = true, .showsPlaceholder = false, .backFooter = true}};
}

void MyCollectionTableVC::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    // The back button of a page pushed from here takes its title from this item, so it shows no
    // text.
    navigationItem().setBackBarButtonItem(
        std::make_shared<ui::BarButtonItem>("", ui::BarButtonItem::Action()));
    auto table = tableView();
    // The line starts 73 points in, just before the texts at 75, and so stays clear of the
    // picture.
    table->separatorInset = {0, 73, 0, 0};
    table->separatorColor = ui::Color::rgb(230, 230, 230);
    // An empty footer keeps a plain table from drawing separators below its last row.
    table->setTableFooterView(std::make_shared<ui::View>());
    table->registerCell(MyCollectionTableCell::kReuseIdentifier,
        [](const std::string& id) { return std::make_shared<MyCollectionTableCell>(id); });
    // Comes last, so the cell is registered and the table set up before records arrive.
    startPaging(table);
}

long MyCollectionTableVC::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(rows().size());
}

std::shared_ptr<ui::TableViewCell> MyCollectionTableVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<MyCollectionTableCell>(tableView, MyCollectionTableCell::kReuseIdentifier);
    const MyCollectionRecord* record = rowAt(indexPath.row);
    // The table has to get a cell back even when there is no record for the row, so it gets the
    // cell unfilled.
    if (!record)
        return cell;
    cell->configure(*record);
    cell->head()->setTag(static_cast<int>(record->ownerUid));
    // A reused button still has the action of its earlier row. Without this, one tap would open
    // that author's page as well.
    cell->head()->removeAllTargets();
    // Copied into the action, because the record pointer need not outlive a change of the rows.
    // The action uses this 64-bit value and not the tag, which is narrowed to int.
    const int64_t uid = record->ownerUid;
    cell->head()->addTarget(ui::TouchUpInside, [this, uid](ui::Control&) { txClicked(uid); });
    return cell;
}

void MyCollectionTableVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, true);
    const MyCollectionRecord* record = rowAt(indexPath.row);
    if (!record)
        return;
    KRPostJumpTool::intoPage(record->postId, indexPath.row, {}, sharedController(), record->url);
}

void MyCollectionTableVC::txClicked(int64_t uid)
{
    // A record without its author (an anonymous post) has no page to open.
    if (uid <= 0)
        return;
    // The router may have no page to give, and then the tap does nothing. Title and bottom-bar
    // flag are set before the push, so they hold from the page's first appearance.
    if (auto page = ScreenRouter::shared().make(routes::kPersonalPage, {{"user_id", std::to_string(uid)}})) {
        page->setTitle(QLLocalizable::localizedString("个人主页"));
        page->hidesBottomBarWhenPushed = true;
        if (auto navigation = navigationController())
            navigation->pushViewController(page, true);
    }
}
