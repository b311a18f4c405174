/*
 * Shows the members near the device in a table that loads page by page, and opens a member's page
 * from a tap on the row or on the head. Position fixes and list requests run independently and
 * meet only in the shared LastPosition: a fix writes it, and each page request reads it at the
 * moment its parameters are built. Replies become NearbyUser rows through the paging base class,
 * and the table methods read those rows by index. The progress bar starts when a request is built
 * and ends with its reply.
 */
#include "social/friends/NearbyUsersViewController.h"

#include "social/friends/PagedTable.h"
#include "social/personal/PersonageSlideVC.h"
#include "uikit/controls/RingedHead.h"
#include "uikit/controls/TableSeparator.h"
#include "uikit/screens/Rows.h"
#include "uikit/support/Tint.h"
#include "uikit/text/LabelSize.h"

#include "core/location/LastPosition.h"
#include "core/location/XNLocationManager.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/TimeUtil.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/TextMeasure.h"
#include "kits/ImageCache.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

#include <cmath>

NearbyUserCell::NearbyUserCell(std::string reuseIdentifier)
    : MemberRowCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    initSubviews();
}

void NearbyUserCell::registerIn(ui::TableView& table)
{
    table.registerCell(
        kReuseIdentifier, [](const std::string& id) { return std::make_shared<NearbyUserCell>(id); });
}

void NearbyUserCell::initSubviews()
{
    addMemberRow(ui::Color::rgb(200, 200, 200), 150, 237);

    timeLabel_ = MemberRow::addTime(*this, 311);
    timeLabel_->setTextColor(ui::Color::rgb(152, 153, 154));

    addIco_ = std::make_shared<ui::ImageView>(ui::Rect{});
    addIco_->setImage(
        Tint::imageWithDodurThemeColor(gfx::Image::named(wire("定位_附近的人.png")).value_or(gfx::Image())));
    addSubview(addIco_);
}

// Works from the right edge inwards: the distance text is measured first, its label is placed by
// that width, and the icon is placed from the label's frame. The order matters, since each step
// reads the result of the one before.
void NearbyUserCell::configure(const members::NearbyUser& user)
{
    name()->setText(user.name);

    const std::string distance = BrintUtil::getFriendlyDistance(user.distance);
    const double screenWidth = ui::Screen::main().bounds().width();
    // Rounded up so that a fraction of a point does not cut the last letter. In a row 320 wide, a
    // text measuring 40.3 gets a width of 41 and starts at 320 - 8 - 41 = 271; the icon then
    // starts at 271 - 4 - 9 = 258.
    const double width = std::ceil(gfx::measureText(distance, timeLabel_->font(), {screenWidth, 1000}).width);
    timeLabel_->setFrame({bounds().width() - 8 - width, 16, width, 12});
    timeLabel_->setText(distance);
    addIco_->setFrame({timeLabel_->frame().x() - 4 - 9, timeLabel_->frame().y(), 9, 11});

    msgLabel()->setText(localized("最近在线") + ":" + TimeUtil::getFriendlyTime(user.updateTime));
    // Tibetan's taller letters take their height.
    LabelSize::growToShowLetters(*msgLabel());
    // The whole picture fills the head, as in the conversation: an image would show at its pixel size, cut.
    kits::setBackgroundImage(*head(), ApiUrl::getImageUrlStrFromID(user.txId, 100), ui::StateNormal,
        gfx::Image::named("nm").value_or(gfx::Image()));
}

NearbyUsersViewController::NearbyUsersViewController()
    : ui::TableViewController(ui::TableViewStyle::Plain)
{
}

// Describes one page request to the pager: how to ask, how to read an item, and what to do on a
// reply. The callbacks use the page directly through this, so they are valid only while the page
// lives.
NearbyUsersViewController::Paging NearbyUsersViewController::paging()
{
    return {.action = ApiUrl::nearbyUsersUrlStr(),
        .parameters =
            [this](long begin) {
                // Asked once per page sent: the line runs while it is out.
                if (progressView_)
                    progressline::show(*progressView_);
                // Read anew for each page, so two pages of the same list can carry different
                // positions when a fix arrived between them.
                const LastPosition& setting = LastPosition::shared();
                return base::Json{{"uid", BrintUtil::getUdidStr()}, {"begin", std::to_string(begin)},
                    {"plen", std::to_string(kPageLength)}, {"gps_lng", setting.longitudeStr()},
                    {"gps_lat", setting.latitudeStr()}, {"loc_addr", setting.address}};
            },
        .cacheKey = "",
        .read = [](const base::Json& item) { return members::NearbyUser::fromJson(item); },
        .options = {.showsPlaceholder = false,
            .usesHeader = false,
            .takesAnyRet = true,
            .onReply = [this](const base::Json&, bool) {
                // Both reply arguments are ignored, so the bar ends the same way whatever the
                // reply says. The null check covers the time before viewDidLoad makes the bar.
                if (progressView_)
                    progressline::dismiss(*progressView_);
            }}};
}

// The order counts: the cell must be registered before rows are dequeued, and the bar and the
// pager's table must be in place before the first request, which shows the bar only if it exists.
void NearbyUsersViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    auto table = tableView();
    table->setBackgroundColor(ui::Color::white(1));
    NearbyUserCell::registerIn(*table);
    progressView_ = progressline::make(ui::Screen::main().bounds().width());
    table->addSubview(progressView_);
    PagedTable::attach(pager(), table, requestScope().guard([this] { requestUsers(); }));
    // The request below does not wait for this fix. If the fix comes later, the first page goes
    // out with the position stored before.
    zuobiao();
    requestUsers();
    table->separatorInset = {0, 73, 0, 0};
    separator::bottomSeparatorHidden(*table);
}

// Renews the position only. Rows already loaded stay as they are, and the new position is first
// used when the footer asks for another page.
void NearbyUsersViewController::viewDidAppear(bool animated)
{
    ui::TableViewController::viewDidAppear(animated);
    zuobiao();
}

// Coordinates and address come through separate callbacks, each storing its own part. Neither
// captures the page, so an answer that arrives after the page has gone still updates the shared
// position.
void NearbyUsersViewController::zuobiao()
{
    XNLocationManager::sharedXNLocationManager().getLocationCoordinate(
        [](const kits::Coordinate& coordinate) {
            LastPosition& setting = LastPosition::shared();
            // A float keeps about seven significant digits. Near longitude 116 neighbouring values
            // lie about 0.0000076 degrees apart, which is less than a metre on the ground.
            setting.latitude = static_cast<float>(coordinate.latitude);
            setting.longitude = static_cast<float>(coordinate.longitude);
        },
        [](const std::string& address) { LastPosition::shared().address = address; });
}

// Serves both the first load and the footer's pull.
void NearbyUsersViewController::requestUsers()
{
    // One page at a time: a pull while one is on its way waits for it. The list only grows: the first
    // page is the next page of none.
    if (!pager().isLoading())
        pager().loadMore();
}

long NearbyUsersViewController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(rows().size());
}

double NearbyUsersViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> NearbyUsersViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<NearbyUserCell>(tableView, NearbyUserCell::kReuseIdentifier, indexPath);
    const members::NearbyUser* user = rowAt(indexPath.row);
    // The table needs a cell for every index it asks about, so an index without a record gets the
    // dequeued cell unconfigured.
    if (!user)
        return cell;
    // Must come before configure, which places the distance from the cell's own width.
    cell->setFrame({0, 0, tableView.frame().width(), kRowHeight});
    cell->configure(*user);
    auto& head = *cell->head();
    head.setTag(static_cast<int>(user->uid));
    // Cells are reused while scrolling. Without this, a head would gather one handler for each row
    // it had shown, and a single tap would open the page several times.
    head.removeAllTargets();
    // The handler is stored in the cell, so a strong pointer here would let a row keep the whole
    // page alive.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    head.addTarget(ui::TouchUpInside, [weak](ui::Control& sender) {
        if (auto self = std::static_pointer_cast<NearbyUsersViewController>(weak.lock()))
            self->intoUserPage(sender.tag());
    });
    return cell;
}

void NearbyUsersViewController::didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, true);
    if (const members::NearbyUser* user = rowAt(indexPath.row))
        intoUserPage(user->uid);
}

// Does nothing when the page is not inside a navigation controller. The title and the bottom bar
// setting are given before the push, because the push is what puts them to use.
void NearbyUsersViewController::intoUserPage(int64_t uid)
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto page = PersonageSlideVC::initWithUserId(std::to_string(uid));
    page->setTitle(localized("个人主页"));
    page->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(page, true);
}
