/*
 * Lists the friendship requests sent to the member and lets them be answered. viewDidLoad prepares
 * the cells and the progress line, then starts the paging, whose requests and replies are
 * described by paging(). A tap opens a question; its answer goes through makeFriend to the server,
 * and handleAnswer reports the outcome. Unless a business card is missing, the list is then asked
 * for again from the start, so rows are not removed one by one.
 */
#include "social/friends/FriendReqsViewController.h"

#include "messaging/public/HNPMsgCacher.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/text/LabelSize.h"
#include "web/Routes.h"

#include "core/net/ActionRequest.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/TimeUtil.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/AlertController.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

// The name ends at width - 120 and the time begins at width - 115, so the two stay 5 points apart
// whatever the screen's width. The message below has the line to itself and runs to 10 points
// before the edge.
FriendReqCell::FriendReqCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    const double width = ui::Screen::main().bounds().width();
    imgView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 10, 44, 44});
    imgView_->setCornerRadius(5);
    imgView_->setClipsToBounds(true);
    addSubview(imgView_);
    nameLabel_ = std::make_shared<ui::Label>(ui::Rect{64, 12, width - 184, 18});
    nameLabel_->setFont(gfx::Font::systemFont(15));
    nameLabel_->setTextColor(ui::Color::rgb(0, 0, 0));
    nameLabel_->accessibilityIdentifier = "member-name";
    addSubview(nameLabel_);
    timeLabel_ = std::make_shared<ui::Label>(ui::Rect{width - 115, 14, 105, 14});
    timeLabel_->setFont(gfx::Font::systemFont(11));
    timeLabel_->setTextColor(ui::Color::rgb(152, 153, 154));
    timeLabel_->setTextAlignment(gfx::TextAlignment::Right);
    addSubview(timeLabel_);
    msgLabel_ = std::make_shared<ui::Label>(ui::Rect{64, 36, width - 74, 16});
    msgLabel_->setFont(gfx::Font::systemFont(13));
    msgLabel_->setTextColor(ui::Color::rgb(102, 102, 102));
    addSubview(msgLabel_);
}

void FriendReqCell::registerIn(ui::TableView& table)
{
    table.registerCell(
        kReuseIdentifier, [](const std::string& id) { return std::make_shared<FriendReqCell>(id); });
}

// Sets every part that differs between requests, since the cell may have shown another one before.
// The message joins two separately translated pieces, so both have to read well together in each
// language.
void FriendReqCell::configure(const members::FriendRequest& request)
{
    nameLabel_->setText(request.userName);
    timeLabel_->setText(TimeUtil::getFriendlyTime(request.time));
    kits::setImage(*imgView_, ApiUrl::getImageUrlStrFromID(request.txId, 100),
        gfx::Image::named("nm").value_or(gfx::Image()));
    msgLabel_->setText(localized("请求加您为") + localized(request.flag == 1 ? "网友" : "朋友"));
    // Tibetan's taller letters take their height.
    LabelSize::growToShowLetters(*msgLabel_);
    LabelSize::growToShowLetters(*timeLabel_);
}

FriendReqsViewController::FriendReqsViewController()
    : KRTableViewController(ui::TableViewStyle::Plain)
{
}

// Tells the paging code where to ask, what to send for a page starting at begin, and how to turn
// an item into a record. The callbacks capture the bare this, so they must not run once the page
// is gone.
FriendReqsViewController::Paging FriendReqsViewController::paging()
{
    return {.action = ApiUrl::getFriendReqsUrlStr(),
        .parameters =
            [this](long begin) {
                // Asked once per page sent: the line runs while it is out.
                if (progressView_)
                    progressline::show(*progressView_);
                // The position and the page length are sent as strings, not as JSON numbers.
                return base::Json{{"uid", BrintUtil::getUdidStr()}, {"begin", std::to_string(begin)},
                    {"plen", std::to_string(kPageLength)}};
            },
        .cacheKey = "",
        .read = [](const base::Json& item) { return members::FriendRequest::fromJson(item); },
        .options = {.showsPlaceholder = false,
            .backFooter = true,
            .takesAnyRet = true,
            .onReply = [this](const base::Json&, bool) {
                // Neither argument of the reply is looked at: the line that the request started is
                // ended whatever the reply holds.
                if (progressView_)
                    progressline::dismiss(*progressView_);
            }}};
}

// startPaging comes last: by then the cell class is registered and the progress line exists, which
// the paging callbacks show and dismiss.
void FriendReqsViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    auto table = tableView();
    table->setBackgroundColor(ui::Color::white(1));
    FriendReqCell::registerIn(*table);
    progressView_ = progressline::make(ui::Screen::main().bounds().width());
    table->addSubview(progressView_);
    startPaging(table);
}

long FriendReqsViewController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(rows().size());
}

double FriendReqsViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return FriendReqCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> FriendReqsViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<FriendReqCell>(tableView, FriendReqCell::kReuseIdentifier, indexPath);
    // A row number that has no record gives a null pointer; the cell is then returned without
    // being filled.
    const members::FriendRequest* request = rowAt(indexPath.row);
    if (!request)
        return cell;
    cell->configure(*request);
    return cell;
}

void FriendReqsViewController::didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, true);
    const members::FriendRequest* tapped = rowAt(indexPath.row);
    if (!tapped)
        return;
    // Flag 2 picks the friendship wording for both title and explanation; any other value picks
    // the 网友 wording.
    const bool friendship = tapped->flag == 2;
    auto alert = ui::AlertController::make(localized(friendship ? "加为朋友" : "加为网友"),
        localized(friendship ? "加为朋友后,可以查看Ta的真实名片信息" : "加为网友后,可以收听对方社区动态"));
    // The answer acts on the request tapped, whatever the list holds by then.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    // Called with true or false, this returns the handler for one button. Each handler owns a copy
    // of the request, because a pointer from rowAt would dangle if the rows were cleared while the
    // alert is open. The controller is held weakly, so an answer given after it is gone is
    // dropped.
    auto answer = [weak, request = *tapped](bool accept) {
        return [weak, request, accept](const ui::AlertAction&) {
            if (auto self = std::static_pointer_cast<FriendReqsViewController>(weak.lock()))
                self->makeFriend(accept, request);
        };
    };
    // Cancelling has no handler: nothing is sent, and the request stays in the list.
    alert->addAction(ui::AlertAction::make(localized("取消"), ui::AlertActionStyle::Cancel));
    alert->addAction(
        ui::AlertAction::make(localized("接受请求"), ui::AlertActionStyle::Default, answer(true)));
    alert->addAction(
        ui::AlertAction::make(localized("忽略请求"), ui::AlertActionStyle::Default, answer(false)));
    presentAlert(alert);
}

// The request is named to the server by its mfId, together with the member's own id. The reply's
// callback captures the bare this, unlike the alert handlers, so it must not be delivered after
// the page is gone.
void FriendReqsViewController::makeFriend(bool accept, const members::FriendRequest& request)
{
    ActionRequest::send(requestScope(),
        personage::AnswerFriendRequest{BrintUtil::getUdidStr(), request.mfId, accept},
        [this](const ActionResult<personage::RequestAnswer>& result) { handleAnswer(result); });
}

// Sorts a reply into three outcomes: a missing business card, a handled request and a failure. The
// last two share the steps at the end.
void FriendReqsViewController::handleAnswer(const ActionResult<personage::RequestAnswer>& result)
{
    const personage::RequestAnswer& answer = result.data();
    // The missing card is tested before success or failure and returns early. The request is still
    // unanswered, so the list and the stored requests are left as they are, and the member can try
    // again after filling in the card.
    if (result.isDone() && answer.notHaveCard) {
        auto alert = ui::AlertController::make(
            localized("无法加他/她为朋友"), localized("您需要设置个人名片信息,再尝试加对方为朋友"));
        std::weak_ptr<ui::ViewController> weak = sharedController();
        alert->addAction(ui::AlertAction::make(localized("取消"), ui::AlertActionStyle::Cancel));
        alert->addAction(ui::AlertAction::make(
            localized("设置名片"), ui::AlertActionStyle::Default, [weak](const ui::AlertAction&) {
                if (auto self = std::static_pointer_cast<FriendReqsViewController>(weak.lock()))
                    self->intoMyCard();
            }));
        presentAlert(alert);
        return;
    }
    std::shared_ptr<ui::AlertController> alert;
    if (result.isDone() && answer.handled) {
        alert = ui::AlertController::make(localized("处理好友请求成功"), "");
    } else {
        // A refusal without a reason says only that it failed; a lost answer says to check the network.
        std::string reason = result.isDone() ? answer.msg : failureText(result);
        alert = ui::AlertController::make(
            localized("处理好友请求失败"), reason.empty() ? std::string() : localized("原因") + ":" + reason);
    }
    alert->addAction(ui::AlertAction::make(localized("确定"), ui::AlertActionStyle::Cancel));
    presentAlert(alert);
    // From here on the steps are the same for success and failure. The rows are asked for again,
    // so the list shows what the server now holds even if this answer was lost.
    requestFromStart();
    // The friends page takes its pending mark for the function row from this same cacher.
    HNPMsgCacher::removelAllFriendRequest();
    tableView()->reloadData();
}

// The rows are cleared before the reload, so the table counts none, and the reload comes before
// the new request, so no old row can be tapped while it is out.
void FriendReqsViewController::requestFromStart()
{
    mutableRows().clear();
    tableView()->reloadData();
    pager().refresh();
}

void FriendReqsViewController::presentAlert(const std::shared_ptr<ui::ViewController>& alert)
{
    presentViewController(alert, true);
}

// Does nothing outside a navigation controller, or when the router returns no page for the route.
void FriendReqsViewController::intoMyCard()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    if (auto card = ScreenRouter::shared().make(routes::kMyCard, {{"title", localized("个人名片")}}))
        navigation->pushViewController(card, true);
}
