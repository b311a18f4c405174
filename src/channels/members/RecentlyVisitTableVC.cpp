#include "channels/members/RecentlyVisitTableVC.h"

#include "models/ChannelActions.h"
#include "social/public/RecentlyVisitTableCell.h"
#include "uikit/controls/KrvUserPm.h"
#include "uikit/controls/TableSeparator.h"
#include "uikit/screens/CustomWindow.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/Tint.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/HudUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "core/util/TimeUtil.h"
#include "gfx/Font.h"
#include "kits/ImageCache.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"

namespace {

const ui::Color kVisitorsRule = ui::Color::rgb(220, 221, 221);
const ui::Color kVisitorsDialogText = ui::Color::rgb(50, 55, 62);
constexpr double kVisitorsPanelWidth = 260;
constexpr double kVisitorsPanelHeight = 250;

std::shared_ptr<ui::Label> visitorsDialogLabel(ui::Rect frame, const std::string& text)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setFont(gfx::Font::systemFont(14));
    label->setTextColor(kVisitorsDialogText);
    return label;
}

std::shared_ptr<ui::View> visitorsDialogRule(ui::Rect frame)
{
    auto rule = std::make_shared<ui::View>(frame);
    rule->setBackgroundColor(kVisitorsRule);
    return rule;
}

} // namespace

RecentlyVisitTableVC::~RecentlyVisitTableVC()
{
    // A shown window is kept by the application: leaving with the dialog open must not leave it behind.
    if (dialogWindow_) {
        dialogWindow_->close();
        dialogWindow_->setVisible(false);
    }
}

void RecentlyVisitTableVC::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    auto table = tableView();
    table->separatorInset = {0, 73, 0, 0};
    separator::bottomSeparatorHidden(*table);
    RecentlyVisitTableCell::registerIn(*table);
    navigationItem().setBackBarButtonItem(
        std::make_shared<ui::BarButtonItem>("", ui::BarButtonItem::Action()));
    pager().attach(table);

    auto longPress = std::make_shared<ui::LongPressGestureRecognizer>();
    longPress->minimumPressDuration = kPressSeconds;
    longPress->setDelegate(std::dynamic_pointer_cast<ui::GestureRecognizerDelegate>(sharedController()));
    std::weak_ptr<ui::ViewController> weak = sharedController();
    longPress->addTarget([weak](ui::GestureRecognizer& recognizer) {
        if (auto alive = weak.lock())
            static_cast<RecentlyVisitTableVC&>(*alive).handleTableviewCellLongPressed(recognizer);
    });
    table->addGestureRecognizer(longPress);
    longPress_ = std::move(longPress);
    requestUsers();
}

RecentlyVisitTableVC::Paging RecentlyVisitTableVC::paging()
{
    return {.action = action(),
        .parameters = [this](long begin) { return pageParameters(begin); },
        .cacheKey = "",
        .read = [](const base::Json& item) -> std::optional<RecentVisitor> {
            return RecentVisitor::modelWithDict(item);
        },
        // The service fills the list whatever its "ret" says: the loader takes any reply that carries
        // one, and refuses only one without (a transport failure).
        .options = {.showsPlaceholder = false,
            .usesHeader = false,
            .takesAnyRet = true,
            .failureCaptionState = std::nullopt}};
}

std::string RecentlyVisitTableVC::action() const
{
    if (type == 1)
        return ApiUrl::getBuyPostStr();
    return post_id.empty() ? ApiUrl::recentlyVisitPindaoUrlStr() : ApiUrl::recentlyVisitPostUrlStr();
}

base::Json RecentlyVisitTableVC::pageParameters(long begin) const
{
    const KRAppSetting& setting = KRAppSetting::standardSetting();
    base::Json parameters = base::Json::object();
    parameters["post_id"] = post_id;
    parameters["id"] = pindao_id;
    parameters["gps_lng"] = setting.longitudeStr();
    parameters["gps_lat"] = setting.latitudeStr();
    parameters["addr"] = setting.address;
    parameters["begin"] = std::to_string(begin);
    parameters["plen"] = kPageLength;
    return parameters;
}

void RecentlyVisitTableVC::requestUsers()
{
    if (isViewLoaded())
        pager().loadMore();
}

void RecentlyVisitTableVC::handleUsersReply(const base::Json& reply)
{
    if (isViewLoaded())
        pager().handleReplyForTesting(reply, false);
}

long RecentlyVisitTableVC::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(dataList().size());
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
    const RecentVisitor* visitor = rowAt(indexPath.row);
    if (!visitor)
        return cell;

    auto& name = *cell->name();
    name.setText(visitor->name);
    name.sizeToFit();
    ui::Rect nameFrame = name.frame();
    name.setFrame({75, 15, nameFrame.width(), 16});
    auto& grade = *cell->gradeLabel();
    grade.setGrade(visitor->userLevel);
    grade.sizeToFit();
    const ui::Rect placed = name.frame();
    grade.setFrame({placed.maxX() + 5, placed.midY() - grade.frame().height() / 2, grade.frame().width(),
        grade.frame().height()});
    cell->msgLabel()->setText(visitor->title);
    const long long saved = visitor->saveTime;
    cell->timeLabel()->setText(TimeUtil::getFriendlySimpleTime(saved));
    cell->timeLabel()->setTextColor(
        TimeUtil::is24Inner(saved) ? ui::Color::rgb(255, 0, 0) : ui::Color::rgb(85, 85, 85));
    kits::setBackgroundImage(*cell->head(), ApiUrl::getImageUrlStrFromID(visitor->txId, 100), ui::StateNormal,
        gfx::Image::named("nm").value_or(gfx::Image()));
    return cell;
}

void RecentlyVisitTableVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, true);
    if (const RecentVisitor* visitor = rowAt(indexPath.row))
        intoUserPage(std::to_string(base::longLongValue(base::Json(visitor->uid))));
}

void RecentlyVisitTableVC::intoUserPage(const std::string& uid)
{
    auto opened = ScreenRouter::shared().open(
        routes::kPersonalPage, base::Json{{"user_id", uid}}, sharedController(), ScreenRouter::How::Push);
    if (opened.screen) {
        opened.screen->setTitle(QLLocalizable::localizedString("个人主页"));
        opened.screen->hidesBottomBarWhenPushed = true;
    }
}

// ---- Muting a visitor ---------------------------------------------------------------------------

void RecentlyVisitTableVC::handleTableviewCellLongPressed(ui::GestureRecognizer& recognizer)
{
    auto table = tableView();
    if (recognizer.state() != ui::GestureState::Began || !table)
        return;
    const std::optional<ui::IndexPath> pressed
        = table->indexPathForRowAtPoint(recognizer.locationInView(table.get()));
    const RecentVisitor* visitor = pressed ? rowAt(pressed->row) : nullptr;
    if (!visitor)
        return;
    pressedRecord_ = *visitor;
    requestPermission();
}

void RecentlyVisitTableVC::requestPermission()
{
    ActionRequest::send(requestScope(), FetchUserPm{BrintUtil::getUdidStr()},
        [this](const ActionResult<KrvUserPm>& result) { handlePermissionReply(result); });
}

void RecentlyVisitTableVC::handlePermissionReply(const ActionResult<KrvUserPm>& result)
{
    if (!result.isDone() || !pressedRecord_)
        return;
    const int pm = result.data().pmValue();
    if (pm == 0 || pm == 1 || pm == 2)
        showDialog(pressedRecord_->name);
}

void RecentlyVisitTableVC::showDialog(const std::string& name)
{
    // One dialog at a time: a second press replaces the first dialog.
    if (dialogWindow_)
        closeDialog();
    view()->setAlpha(0.5);
    const ui::Color theme = Tint::themeColorOrDefault();

    auto panel = std::make_shared<ui::View>(ui::Rect{0, 0, kVisitorsPanelWidth, kVisitorsPanelHeight});
    panel->setBackgroundColor(ui::Color::white(1));
    panel->setCornerRadius(5);
    panel->setClipsToBounds(true);

    auto bar = std::make_shared<ui::View>(ui::Rect{0, 0, kVisitorsPanelWidth, 48});
    bar->setBackgroundColor(theme);
    auto title = std::make_shared<ui::Label>(ui::Rect{10, 0, 210, 48});
    title->setText(QLLocalizable::localizedString("禁言"));
    title->setTextColor(ui::Color::white(1));
    title->setFont(gfx::Font::systemFont(18));
    title->adjustsFontSizeToFitWidth = true;
    bar->addSubview(title);
    closeButton_ = ui::Button::make(ui::ButtonType::Custom, {220, 8, 32, 32});
    closeButton_->accessibilityIdentifier = "mute-close";
    if (auto image = gfx::Image::named("close.png")) {
        closeButton_->setBackgroundImage(*image);
        if (auto pressed = gfx::Image::named("close_.png"))
            closeButton_->setBackgroundImage(*pressed, ui::StateHighlighted);
    } else {
        // Bundles without the close pictures still need a way out.
        closeButton_->setTitle("×");
        closeButton_->setTitleColor(ui::Color::white(1));
        closeButton_->titleLabel()->setFont(gfx::Font::systemFont(22));
    }
    std::weak_ptr<ui::ViewController> weak = sharedController();
    auto onScreen = [weak](void (RecentlyVisitTableVC::*act)()) {
        return [weak, act](ui::Control&) {
            if (auto alive = weak.lock())
                (static_cast<RecentlyVisitTableVC&>(*alive).*act)();
        };
    };
    closeButton_->addTarget(ui::TouchUpInside, onScreen(&RecentlyVisitTableVC::closeDialog));
    bar->addSubview(closeButton_);
    panel->addSubview(bar);

    auto userCaption = visitorsDialogLabel({10, 48, 70, 36}, QLLocalizable::localizedString("用       户"));
    panel->addSubview(userCaption);
    auto nameLabel = visitorsDialogLabel({userCaption->frame().maxX() + 5, 48, 100, 36}, name);
    nameLabel->adjustsFontSizeToFitWidth = true;
    panel->addSubview(nameLabel);
    auto firstRule = visitorsDialogRule({10, userCaption->frame().maxY(), 240, 1});
    panel->addSubview(firstRule);
    panel->addSubview(visitorsDialogLabel(
        {10, firstRule->frame().maxY(), 70, 48}, QLLocalizable::localizedString("禁言时间")));

    const double rows = static_cast<double>((kDurations.size() + 1) / 2);
    auto block = std::make_shared<ui::View>(
        ui::Rect{userCaption->frame().maxX() + 5, firstRule->frame().maxY() + 5, 150, 35 * rows});
    chosenButton_.reset();
    for (size_t index = 0; index < kDurations.size(); ++index) {
        auto button = ui::Button::make(ui::ButtonType::Custom,
            {80.0 * static_cast<double>(index % 2), 35.0 * static_cast<double>(index / 2) + 5, 70, 28});
        button->setBorderWidth(1);
        button->setBorderColor(kVisitorsRule);
        button->setCornerRadius(12);
        button->titleLabel()->setFont(gfx::Font::systemFont(14));
        button->setTitleColor(kVisitorsDialogText);
        button->setTitle(QLLocalizable::localizedString(kDurations[index].title));
        button->setTag(kFirstDurationTag + static_cast<int>(index));
        button->addTarget(ui::TouchUpInside, [weak](ui::Control& sender) {
            if (auto alive = weak.lock())
                static_cast<RecentlyVisitTableVC&>(*alive).selectTime(static_cast<ui::Button&>(sender));
        });
        block->addSubview(button);
        durationButtons_[index] = std::move(button);
    }
    panel->addSubview(block);
    auto secondRule = visitorsDialogRule({10, block->frame().maxY() + 5, 240, 1});
    panel->addSubview(secondRule);

    okButton_ = ui::Button::make(ui::ButtonType::Custom, {10, secondRule->frame().maxY() + 5, 240, 36});
    okButton_->setBackgroundColor(theme);
    okButton_->setTitle(QLLocalizable::localizedString("确定"));
    okButton_->setTitleColor(ui::Color::white(1));
    okButton_->titleLabel()->setFont(gfx::Font::systemFont(14));
    okButton_->setCornerRadius(5);
    okButton_->addTarget(ui::TouchUpInside, onScreen(&RecentlyVisitTableVC::clickOk));
    panel->addSubview(okButton_);

    selectTime(*durationButtons_[0]);
    dialogWindow_ = std::make_shared<CustomWindow>(panel);
    dialogWindow_->show();
}

void RecentlyVisitTableVC::selectTime(ui::Button& button)
{
    if (chosenButton_)
        chosenButton_->setBorderColor(kVisitorsRule);
    button.setBorderColor(Tint::themeColorOrDefault());
    chosenButton_ = std::static_pointer_cast<ui::Button>(button.sharedView());
}

int64_t RecentlyVisitTableVC::getMinuteBySelectTag() const
{
    const int index = chosenButton_ ? chosenButton_->tag() - kFirstDurationTag : 0;
    if (index < 0 || index >= static_cast<int>(kDurations.size()))
        return kDurations[0].minutes;
    return kDurations[static_cast<size_t>(index)].minutes;
}

void RecentlyVisitTableVC::clickOk()
{
    if (!pressedRecord_)
        return;
    const channelactions::MuteMember mute{BrintUtil::getUdidStr(), pressedRecord_->uid,
        QuilTools::getApp_kind(), pressedRecord_->name, pindao_id, getMinuteBySelectTag()};
    ActionRequest::send(
        requestScope(), mute, [this](const ActionResult<std::string>& result) { handleMuteReply(result); });
}

void RecentlyVisitTableVC::handleMuteReply(const ActionResult<std::string>& result)
{
    if (!result.isDone()) {
        // Refused: the dialog stays for another try.
        BrintUtil::showMsg("", result.message());
        return;
    }
    HudUtil::showTextDialog(result.data(), view(), 1);
    closeTimer_ = base::RunLoop::main().schedule(1.0, false, [this] { closeDialog(); });
}

void RecentlyVisitTableVC::closeDialog()
{
    view()->setAlpha(1);
    if (!dialogWindow_)
        return;
    auto window = std::move(dialogWindow_);
    window->close();
    window->setVisible(false);
    chosenButton_.reset();
}
