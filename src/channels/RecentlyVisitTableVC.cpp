/*
 * Fills a table page by page from one of three list addresses. viewDidLoad prepares the table and
 * its footer and asks for the first page; the footer's block calls requestUsers again later.
 * dataList_ ties the steps together: its size is the offset of the next request, handleUsersReply
 * appends to it and reloads, and the table methods read their rows from it. The opener has to set
 * post_id, pindao_id and type before the view loads, because the first request already uses them.
 */
#include "channels/RecentlyVisitTableVC.h"

#include "social/public/RecentlyVisitTableCell.h"
#include "uikit/controls/TableSeparator.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "core/util/QLLocalizable.h"
#include "core/util/TimeUtil.h"
#include "kits/ImageCache.h"
#include "ui/BarButtonItem.h"

void RecentlyVisitTableVC::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    auto table = tableView();
    table->separatorInset = {0, 73, 0, 0};
    separator::bottomSeparatorHidden(*table);
    RecentlyVisitTableCell::registerIn(*table);
    navigationItem().setBackBarButtonItem(
        std::make_shared<ui::BarButtonItem>("", ui::BarButtonItem::Action()));
    // The footer is stored and attached before the first request, so that the reply, which ends
    // its refreshing, finds it in place.
    footer_ = kits::RefreshAutoFooter::footerWithRefreshingBlock(
        requestScope().guard([this] { requestUsers(); }));
    kits::setRefreshFooter(*table, footer_);
    requestUsers();
}

std::string RecentlyVisitTableVC::action() const
{
    // The type is tested first, so a buyers' list stays one even though post_id is set. Otherwise
    // an empty post_id means the visitors of a channel, and a filled one those of a post.
    if (type == 1)
        return ApiUrl::getBuyPostStr();
    return post_id.empty() ? ApiUrl::recentlyVisitPindaoUrlStr() : ApiUrl::recentlyVisitPostUrlStr();
}

void RecentlyVisitTableVC::requestUsers()
{
    const KRAppSetting& setting = KRAppSetting::standardSetting();
    base::Json parameters = base::Json::object();
    parameters["post_id"] = post_id;
    parameters["id"] = pindao_id;
    parameters["gps_lng"] = setting.longitudeStr();
    parameters["gps_lat"] = setting.latitudeStr();
    parameters["addr"] = setting.address;
    // The offset is the number of records held: "0" for the first page, "15" after one full page.
    parameters["begin"] = std::to_string(dataList_.size());
    parameters["plen"] = kPageLength;
    // The reply may come when the screen is gone. Both handlers hold it weakly and do nothing once
    // it no longer exists.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    // On a failed request only the footer is reset. dataList_ keeps its size, so the next pull
    // asks for the same page again.
    auto endFooter = [weak] {
        if (auto alive = weak.lock())
            if (auto footer = static_cast<RecentlyVisitTableVC&>(*alive).footer_)
                footer->endRefreshing();
    };
    requestScope().add(NetRequest::urlStr(
        action(), parameters,
        [weak](const base::Json& reply) {
            if (auto alive = weak.lock())
                static_cast<RecentlyVisitTableVC&>(*alive).handleUsersReply(reply);
        },
        [endFooter](const net::HttpError&) { endFooter(); }));
}

void RecentlyVisitTableVC::handleUsersReply(const base::Json& reply)
{
    // This comes before the reply is checked, so that an unusable reply doesn't leave the footer
    // refreshing.
    if (footer_)
        footer_->endRefreshing();
    // Only the presence of "ret" counts here; its value is not looked at.
    if (!reply.is_object() || !base::has(reply, "ret"))
        return;
    // Entries that are not objects are dropped, since the row code reads fields by key. A reply
    // without a list adds no rows.
    if (const base::Json* list = base::find(reply, "list"); list && list->is_array())
        for (const auto& item : *list)
            if (item.is_object())
                dataList_.push_back(item);
    tableView()->reloadData();
}

long RecentlyVisitTableVC::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(dataList_.size());
}

double RecentlyVisitTableVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return RecentlyVisitTableCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> RecentlyVisitTableVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<RecentlyVisitTableCell>(
        tableView.dequeueReusableCell(RecentlyVisitTableCell::kReuseIdentifier));
    if (!cell)
        cell = RecentlyVisitTableCell::make();
    // A row outside the records gets the cell without any content set, instead of indexing past
    // the end.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataList_.size())
        return cell;
    const base::Json& record = dataList_[static_cast<size_t>(indexPath.row)];

    auto& name = *cell->name();
    name.setText(base::stringValue(record, "name"));
    // sizeToFit is called just for the text's natural width; position and height are then fixed.
    // The grade badge depends on the result, so the name has to be placed first. With a name 60
    // wide, maxX is 135 and the badge starts at x 140; midY is 23, so a badge 14 high sits at y
    // 16.
    name.sizeToFit();
    ui::Rect nameFrame = name.frame();
    name.setFrame({75, 15, nameFrame.width(), 16});
    auto& grade = *cell->gradeLabel();
    grade.setGrade(base::intValue(record, "user_level"));
    grade.sizeToFit();
    const ui::Rect placed = name.frame();
    grade.setFrame({placed.maxX() + 5, placed.midY() - grade.frame().height() / 2, grade.frame().width(),
        grade.frame().height()});
    cell->msgLabel()->setText(base::stringValue(record, "title"));
    const long long saved = base::longLongValue(record, "save_time");
    cell->timeLabel()->setText(TimeUtil::getFriendlySimpleTime(saved));
    // The colour is set in both cases because a reused cell still has the colour of its former
    // row.
    cell->timeLabel()->setTextColor(
        TimeUtil::is24Inner(saved) ? ui::Color::rgb(255, 0, 0) : ui::Color::rgb(85, 85, 85));
    kits::setBackgroundImage(*cell->head(),
        ApiUrl::getImageUrlStrFromID(base::longLongValue(record, "tx_id"), 100), ui::StateNormal,
        gfx::Image::named("nm").value_or(gfx::Image()));
    return cell;
}

void RecentlyVisitTableVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, true);
    // The row is deselected before this check, so the highlight goes away even when there is no
    // record to open.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataList_.size())
        return;
    intoUserPage(std::to_string(base::longLongValue(dataList_[static_cast<size_t>(indexPath.row)], "uid")));
}

void RecentlyVisitTableVC::intoUserPage(const std::string& uid)
{
    auto opened = ScreenRouter::shared().open(
        routes::kPersonalPage, base::Json{{"user_id", uid}}, sharedController(), ScreenRouter::How::Push);
    // The title and the hidden bottom bar are applied to the screen the router hands back; when it
    // hands back none, there is nothing to set.
    if (opened.screen) {
        opened.screen->setTitle(QLLocalizable::localizedString("个人主页"));
        opened.screen->hidesBottomBarWhenPushed = true;
    }
}
