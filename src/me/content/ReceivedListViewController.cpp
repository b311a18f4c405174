/*
 * One screen serves two lists, praises and comments, and kind_ decides between them. It selects
 * the service address, the title, the cell class and which unread cache is cleared. Paging comes
 * from PagedRows: paging() describes the requests and how an item becomes a row, startPaging sets
 * it going, and the table methods read the rows gathered so far. Each row keeps the raw record
 * beside its model because a tap needs the link from the record.
 */
#include "me/content/ReceivedListViewController.h"

#include "me/content/LKDPraiseListCell.h"
#include "messaging/public/HNPMsgCacher.h"
#include "posts/public/LKDCommentListCell.h"

#include "richtext/core/PVPortalParser.h"
#include "uikit/screens/FirstScreen.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"

ReceivedListViewController::ReceivedListViewController(Kind kind)
    : KRTableViewController(ui::TableViewStyle::Plain)
    , kind_(kind)
{
}

// Both kinds send the same parameters and differ only in the address. The loader supplies begin,
// and both numbers travel as text. With kPageLength at 10, a reply of 7 items ends the list, while
// a full 10 leaves it open for another page.
ReceivedListViewController::Paging ReceivedListViewController::paging()
{
    return {.action = kind_ == Kind::Praises ? ApiUrl::getPraiseStr() : ApiUrl::getCommentStr(),
        .parameters = [](long begin) -> base::Json {
            return {{"uid", BrintUtil::getUdidStr()}, {"begin", std::to_string(begin)},
                {"plen", std::to_string(kPageLength)}};
        },
        .cacheKey = "",
        .read = [](const base::Json& item) -> std::optional<ReceivedRecord> {
            // Every item yields a row here, so none is dropped although the return type would
            // allow it. The raw item is kept because didSelectRowAtIndexPath reads its "pv" field.
            return ReceivedRecord{item, HNPDynamicCellModel::modelWithDic(item)};
        },
        // A page shorter than asked, or empty, is the last.
        .options = {.showsNoMoreData = true,
            .showsPlaceholder = false,
            .backFooter = true,
            .emptyPageEndsList = true,
            .shortPage = PageLoaderOptions::ShortPage::EndsList}};
}

void ReceivedListViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    const char* title = kind_ == Kind::Praises ? textKey("赞") : textKey("社区评论");
    navigationItem().setTitleView(
        QuilTools::getNavTitleView(QLLocalizable::localizedString(title), 0.5, 100));
    FirstScreen::setBackItem(*this, [](ui::ViewController& screen) { FirstScreen::leave(screen); });
    auto table = tableView();
    table->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    // A gap over the first row that the refresh header does not peek through.
    table->setTableHeaderView(std::make_shared<ui::View>(ui::Rect{0, 0, table->bounds().width(), 10}));
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    startPaging(table);
    // The cell class registered here must be the one cellForRowAtIndexPath dequeues for the same
    // kind. kind_ is set only in the constructor, so one registration is enough. Each branch
    // clears just its own unread cache and leaves the other list's count alone.
    if (kind_ == Kind::Praises) {
        table->registerCell(LKDPraiseListCell::kReuseIdentifier,
            [](const std::string&) { return std::make_shared<LKDPraiseListCell>(); });
        HNPMsgCacher::removePrizeMsgCatch();
    } else {
        table->registerCell(LKDCommentListCell::kReuseIdentifier,
            [](const std::string&) { return std::make_shared<LKDCommentListCell>(); });
        HNPMsgCacher::removeCommentMsgCatch();
    }
}

long ReceivedListViewController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(rows().size());
}

double ReceivedListViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // The leading :: reaches the free function from Rows.h, which the member rowAt would otherwise
    // hide. The rows are passed as mutable, so cellHeight is called on a model that is not const.
    // An index without a row gets height 0.
    auto* row = ::rowAt(mutableRows(), indexPath);
    return row ? row->model.cellHeight() : 0;
}

std::shared_ptr<ui::TableViewCell> ReceivedListViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    const ReceivedRecord* row = rowAt(indexPath.row);
    // A clear view replaces the standard selection background, so a pressed row shows no highlight
    // colour.
    auto selected = std::make_shared<ui::View>();
    selected->setBackgroundColor(ui::Color::clear());
    if (kind_ == Kind::Praises) {
        auto cell = dequeue<LKDPraiseListCell>(tableView, LKDPraiseListCell::kReuseIdentifier);
        cell->setSelectedBackgroundView(selected);
        // With no row at this index the cell is returned without a model being set, because the
        // table must be given a cell in any case.
        if (row)
            cell->setDynamicModel(row->model);
        return cell;
    }
    auto cell = dequeue<LKDCommentListCell>(tableView, LKDCommentListCell::kReuseIdentifier);
    cell->setSelectedBackgroundView(selected);
    if (row)
        cell->setDynamicModel(row->model);
    return cell;
}

void ReceivedListViewController::didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    const ReceivedRecord* row = rowAt(indexPath.row);
    if (!row)
        return;
    // A record without a post link opens nothing.
    if (auto postId = PVPortalParser::getPostIdFromPVStr(base::stringOr(row->record, "pv", ""))) {
        auto opened = ScreenRouter::shared().open(
            routes::kPost, base::Json{{"post_id", *postId}}, sharedController(), ScreenRouter::How::Push);
        if (opened.screen)
            opened.screen->hidesBottomBarWhenPushed = true;
    }
    // Runs after the post was opened, and also when the record had no link. Only an index without
    // a row returns before it.
    tableView.reloadData();
}
