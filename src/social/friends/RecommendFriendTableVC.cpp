/*
 * Lists the members the service recommends and opens a member's page when a row is tapped. paging
 * describes the request, the cache key and the footer's behaviour, and startPaging hands the table
 * over to the paging base class, which fills the rows the table methods read by index. The cell
 * lays out its reason badge once, when it is built, while configure changes only the head, the
 * name and the message line.
 */
#include "social/friends/RecommendFriendTableVC.h"

#include "social/personal/PersonageSlideVC.h"
#include "uikit/controls/RingedHead.h"
#include "uikit/screens/Rows.h"
#include "uikit/support/Tint.h"

#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/JoinWords.h"
#include "core/util/QLLocalizable.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>

RecommendFriendTableCell::RecommendFriendTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : MemberRowCell(style, std::move(reuseIdentifier))
{
    initSubviews();
}

// The badge's words come from the app settings and not from a member, so they are set here once.
// Positions are taken from the screen's width, which assumes a row as wide as the screen.
void RecommendFriendTableCell::initSubviews()
{
    const double width = ui::Screen::main().bounds().width();
    addMemberRow(ui::Color::rgb(227, 227, 227), 150, 237);
    // The row answers the tap.
    head()->setUserInteractionEnabled(false);

    recommendIco_ = ui::Button::make(ui::ButtonType::Custom, {width - 75, 0, 75, 18});
    recommendIco_->titleLabel()->setFont(gfx::Font::systemFont(10));
    recommendIco_->setTitleColor(ui::Color::white(1));
    // The image keeps 8 at its left end and 1 at its right unstretched, so the badge can grow
    // wider without distorting those edges.
    recommendIco_->setBackgroundImage(Tint::imageWithDodurThemeColor(
        gfx::Image::named(wire("社区_cell_commot_bg.png")).value_or(gfx::Image()))
                                          .stretchable({0, 8, 0, 1}));
    recommendIco_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    const auto setting = KRAppSetting::standardSetting();
    recommendIco_->setTitle(joinWords({setting->unfocusName, localized("相同"), setting->pindaoName}));
    recommendIco_->setTitleEdgeInsets({0, -5, 0, 5});
    // As wide as its words need, leftwards from the row's right edge up to the name's room; longer
    // words shrink. Taller letters (Tibetan) take their height.
    auto& title = *recommendIco_->titleLabel();
    // Goes with the width limit below: words that still do not fit shrink to as little as 0.6 of
    // the 10 point font, which is 6 points.
    title.adjustsFontSizeToFitWidth = true;
    title.minimumScaleFactor = 0.6;
    // On a screen 375 wide this gives 375 - 75 - 150 = 150. The lower bound of 75 matters on
    // screens narrower than 300, where the difference would fall below the minimum passed to
    // std::clamp, whose result is undefined when its limits are reversed.
    const double room = std::max(75.0, width - 75 - 150);
    // With a room of 150, words 40 wide need 55 and get the minimum of 75, words 100 wide get 115,
    // and words 160 wide need 175 but stop at 150 and shrink.
    const double badgeWidth = std::clamp(std::ceil(title.sizeThatFits({0, 0}).width) + 15, 75.0, room);
    const double badgeHeight = std::max(18.0, std::ceil(title.sizeThatFits({0, 0}).height));
    // Replaces the provisional frame given at creation, moving the left edge so that the right
    // edge stays at the screen's side.
    recommendIco_->setFrame({width - badgeWidth, 0, badgeWidth, badgeHeight});
    recommendIco_->setUserInteractionEnabled(false);
    addSubview(recommendIco_);
}

void RecommendFriendTableCell::configure(const members::RecommendedUser& user)
{
    // The whole picture fills the head, as in the conversation: an image would show at its pixel size, cut.
    kits::setBackgroundImage(*head(), ApiUrl::getImageUrlStrFromID(user.txId, 100), ui::StateNormal,
        gfx::Image::named("nm.png").value_or(gfx::Image()));
    name()->setText(user.name);
    // Set even when the title is empty, so a reused cell does not keep the words of the row it
    // showed before.
    msgLabel()->setText(user.dynamicTitle);
}

RecommendFriendTableVC::RecommendFriendTableVC()
    : ui::TableViewController(ui::TableViewStyle::Plain)
{
}

// Having the uid in the key keeps the page stored for one member from being shown to another who
// uses the same cache.
std::string RecommendFriendTableVC::urlCacherStr()
{
    return ApiUrl::recommendFriendUrlStr() + "#uid:" + BrintUtil::getUdidStr();
}

// The offset and the length travel as text: an offset of 0 is sent as begin "0" with len "20". The
// callbacks capture nothing, so they do not depend on the page.
RecommendFriendTableVC::Paging RecommendFriendTableVC::paging()
{
    return {.action = ApiUrl::recommendFriendUrlStr(),
        .parameters =
            [](long begin) {
                return base::Json{{"uid", BrintUtil::getUdidStr()}, {"begin", std::to_string(begin)},
                    {"len", std::to_string(kPageLength)}};
            },
        .cacheKey = urlCacherStr(),
        .read = [](const base::Json& item) { return members::RecommendedUser::fromJson(item); },
        .options = {.showsNoMoreData = true,
            .showsPlaceholder = false,
            .backFooter = true,
            .failureCaptionState = kits::RefreshState::Pulling}};
}

// startPaging comes last because stored rows can show at once, and by then the cell class must be
// registered for dequeuing.
void RecommendFriendTableVC::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    auto table = tableView();
    table->setBackgroundColor(ui::Color::white(1));
    table->separatorInset = {0, 73, 0, 0};
    table->registerClass<RecommendFriendTableCell>(RecommendFriendTableCell::kReuseIdentifier);
    startPaging(table);
}

long RecommendFriendTableVC::numberOfRowsInSection(ui::TableView&, long)
{
    // The stored first page shows until the network answers.
    return static_cast<long>(rows().size());
}

double RecommendFriendTableVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> RecommendFriendTableVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell
        = dequeue<RecommendFriendTableCell>(tableView, RecommendFriendTableCell::kReuseIdentifier, indexPath);
    const members::RecommendedUser* user = rowAt(indexPath.row);
    // An index without a record still has to return a cell, so the dequeued one goes back
    // unconfigured.
    if (!user)
        return cell;
    cell->configure(*user);
    return cell;
}

// Taps on the head and on the badge also end here, since the cell turns off interaction for both.
void RecommendFriendTableVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, true);
    if (const members::RecommendedUser* user = rowAt(indexPath.row))
        intoUserPage(user->uid);
}

// Without a navigation controller there is nothing to push onto, and the tap has no effect. The
// bottom bar setting has to be made before the push that reads it.
void RecommendFriendTableVC::intoUserPage(const std::string& uid)
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto page = PersonageSlideVC::initWithUserId(uid);
    page->setTitle(localized("个人主页"));
    page->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(page, true);
}
