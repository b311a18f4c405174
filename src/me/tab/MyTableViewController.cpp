/*
 * Runs the member's own tab: a table of entries, a login or logout button under it and a
 * certification button in the bar. What is shown comes from user_, which is filled first from the
 * stored session, then by two server replies and by user news notifications. entryAt() turns a
 * table position into an entry, and heights, cells and taps all go by that entry. Actions that
 * need a member pass loginGate() first. Logging out sends and saves what still needs the member,
 * empties the store, resets user_ and only then tells the rest of the application.
 */
#include "me/tab/MyTableViewController.h"

#include "me/MeActions.h"
#include "me/content/MyCollectionTableVC.h"
#include "me/content/PVHistoryViewController.h"
#include "me/settings/MySettingTableVC.h"
#include "me/tab/ManagementCell.h"
#include "me/tab/MyTableViewCell.h"
#include "messaging/public/HNPMsgCacher.h"
#include "messaging/public/HNPMsgLeftTopBtn.h"

#include "models/followed/PindaoCacher.h"
#include "uikit/refresh/RefreshControls.h"
#include "uikit/screens/PXSlideSegmentController.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/screens/TRMGradeIntroViewController.h"
#include "uikit/support/KRVStaticUtil.h"
#include "uikit/support/Tint.h"
#include "web/KRHtmlToApp.h"
#include "web/Routes.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/Localized.h"
#include "base/UserDefaults.h"
#include "core/app/DeviceActions.h"
#include "core/app/KRAppSetting.h"
#include "core/app/LaunchOptions.h"
#include "core/app/NotifyNames.h"
#include "core/app/Permission.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"
#include "core/util/JoinWords.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "kits/Analytics.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace {

// Screens of features that may not be built into this client yet: opened by name, they open
// nothing until their feature registers them.
constexpr const char* kOpproveControllerRoute = "KRVOpproveController";

// The community site's management centre, from the bundle.
constexpr const char* kManagementUrlKey = "management_url";

// Screens wider than 400 points get slightly larger fonts.
bool wide()
{
    return ui::Screen::main().bounds().width() > 400;
}

std::shared_ptr<ui::Label> titleLabel(const std::string& text)
{
    auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, 200, 44});
    label->setText(text);
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setFont(gfx::Font::systemFont(wide() ? 18 : 17));
    label->setTextColor(ui::Color::rgb(50, 50, 50));
    return label;
}

std::shared_ptr<ui::Label> pagerTitleLabel(const std::string& text)
{
    auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, 200, 44});
    label->setText(text);
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setFont(gfx::Font::systemFont(16));
    label->setTextColor(ui::Color::rgb(87, 95, 103));
    return label;
}

// The permission value the member's text holds, if any.
std::optional<int> pmValue(const std::optional<std::string>& pm)
{
    // A missing permission and one that cannot be read both come out as no value, which callers
    // must tell apart from 0.
    return pm ? permission::readText(*pm) : std::nullopt;
}

bool firstKindIsZero(const base::Json& kindIds)
{
    // The role reply is stored as it arrives, so its shape is checked here before the first
    // element is read.
    if (!kindIds.is_array() || kindIds.empty() || !kindIds[0].is_object())
        return false;
    const base::Json* kind = base::find(kindIds[0], "kind_id");
    // Both 0 and "0" count as zero. An empty text is ruled out separately, so {"kind_id": ""} is
    // not taken for a zero id.
    return kind && (kind->is_number() || kind->is_string()) && base::longLongValue(*kind) == 0
        && !(kind->is_string() && kind->get<std::string>().empty());
}

constexpr ui::EdgeInsets kSlidesInsets{0, 8, 0, 8};

void styleSlides(PXSlideSegmentController& slides)
{
    slides.indicator()->setBackgroundColor(Tint::themeColorOrDefault());
}

} // namespace

MyTableViewController::MyTableViewController(ui::TableViewStyle style)
    : KRTableViewController(style)
{
    // Observed from construction on, so news that arrive before the tab is first opened are kept
    // as well; viewDidLoad() adds the other observers.
    newsObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        NotifyNames::kUserNews, [this](const base::Notification& n) { userNewsLisenter(n); });
}

MyTableViewController::~MyTableViewController() = default;

bool MyTableViewController::isSiteManager(const User& user, bool logined)
{
    // Comparing the optional with 0 is false when there is no value, so a member without a
    // readable permission is not a manager. The login check comes on top because user_ may still
    // hold an earlier reply.
    return logined && pmValue(user.pm) == 0;
}

int32_t MyTableViewController::authorityOf(const User& user)
{
    // Gives 1 for permission 0, and also for any other readable permission when the first kind id
    // is zero; the rest give -1. A permission of 2 with a first kind of 5 gives -1, and without a
    // readable permission the kinds are not looked at.
    const auto pm = pmValue(user.pm);
    if (pm == 0)
        return 1;
    if (pm && firstKindIsZero(user.kind_ids))
        return 1;
    return -1;
}

std::string MyTableViewController::opproveCaption(const User& user)
{
    const auto pm = pmValue(user.pm);
    // Wider than authorityOf(): any permission from 0 up gives the management caption, so 2 is
    // enough here. A negative one needs a first kind id of zero.
    if (pm && (*pm >= 0 || firstKindIsZero(user.kind_ids)))
        return wire("认证管理"); // both captions are shown as they stand, not looked up
    return wire("我要认证");
}

int64_t MyTableViewController::currentExp(const std::string& expStr)
{
    // The text has the form "120/300", of which the part before the slash is read, here 120.
    // Without a slash find() returns npos and substr() takes the whole text.
    return base::longLongValue(base::Json(expStr.substr(0, expStr.find('/'))));
}

void MyTableViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    // A negative start value keeps the management row hidden until a reply brings the real
    // permission.
    user_.pm = "-1";
    // The header only shows the support line: a pull refreshes nothing.
    RefreshControls::installCopyrightHeader(*tableView());
    // initUI() creates the login button and setUpNav() the certification button. The reply
    // handlers and didLogin() use both without a null check, so these calls must stay ahead of
    // updateUserInfo().
    initUI();
    auto table = tableView();
    table->setContentInset({4, 0, 0, 0});
    table->separatorColor = ui::Color::rgb(230, 230, 230);
    table->separatorInset = {0, 0, 0, 0};
    setUpNav();
    msgBtn_ = HNPMsgLeftTopBtn::installOn(*this, [](const std::shared_ptr<ui::ViewController>& from) {
        ScreenRouter::shared().open(routes::kLogin, base::Json::object(), from, ScreenRouter::How::Present);
    });
    auto& center = base::NotificationCenter::defaultCenter();
    // These two notifications only refresh the unread mark; the member's data is refreshed when
    // the screen appears.
    loginObserver_ = center.addObserver(
        NotifyNames::kUserLoginStatus, [this](const base::Notification&) { updateRedDot(); });
    msgObserver_ = center.addObserver(
        NotifyNames::kUserMsgStatus, [this](const base::Notification&) { updateRedDot(); });
    updateUserInfo();
}

void MyTableViewController::initUI()
{
    auto table = tableView();
    table->registerCell(MyTableViewHeadCell::kReuseIdentifier,
        [](const std::string& id) { return std::make_shared<MyTableViewHeadCell>(id); });
    table->registerCell(MyTableViewMessageCell::kReuseIdentifier,
        [](const std::string& id) { return std::make_shared<MyTableViewMessageCell>(id); });
    table->registerCell(MyTableViewCell::kReuseIdentifier,
        [](const std::string& id) { return std::make_shared<MyTableViewCell>(id); });
    table->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    table->showsVerticalScrollIndicator = false;

    // The table may not have a width yet when it loads, so the screen's width stands in. At 320
    // the button is 300 wide, with 10 points free on each side.
    const double width
        = table->bounds().width() > 0 ? table->bounds().width() : ui::Screen::main().bounds().width();
    auto footer = std::make_shared<ui::View>(ui::Rect{0, 0, width, 60});
    loginBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{10, 10, width - 20, 40});
    // The selected state stands for "logged in": switching it is all that didLogin() and
    // didNotLogin() do to change the caption.
    loginBtn_->setTitle(localized("登录账号"), ui::StateNormal);
    loginBtn_->setTitle(localized("退出登录"), ui::StateSelected);
    loginBtn_->setTitleColor(ui::Color::rgb(51, 51, 51), ui::StateNormal);
    loginBtn_->setTitleColor(ui::Color::rgb(51, 51, 51), ui::StateSelected);
    loginBtn_->titleLabel()->setFont(gfx::Font::systemFont(wide() ? 15 : 14));
    loginBtn_->setBackgroundColor(ui::Color::white(1));
    loginBtn_->setCornerRadius(3);
    loginBtn_->setBorderWidth(0.5);
    loginBtn_->setBorderColor(ui::Color::rgb(200, 200, 200));
    loginBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { clickedLoginBtn(); });
    loginBtn_->setSelected(BrintUtil::isLogined());
    // Decided once, while the view is built: the two-second press is attached when no member is
    // logged in at that moment.
    if (!BrintUtil::isLogined()) {
        auto press
            = std::make_shared<ui::LongPressGestureRecognizer>([this](ui::GestureRecognizer& recognizer) {
                  // A long press reports several states; reacting to its start alone shows the
                  // message once per press.
                  if (recognizer.state() == ui::GestureState::Began)
                      handleLongPress();
              });
        press->minimumPressDuration = 2;
        loginBtn_->addGestureRecognizer(press);
    }
    footer->addSubview(loginBtn_);
    table->setTableFooterView(footer);
}

void MyTableViewController::setUpNav()
{
    auto title = QuilTools::getNavTitleView(localized("我的"), 0.5, 100);
    navigationItem().setTitleView(title);
    // Has no caption or size yet; both are set by handleUserInfoReply(), once the permission is
    // known.
    opproveButton_ = std::make_shared<ui::Button>();
    opproveButton_->setTitleColor(ui::Color::black(), ui::StateNormal);
    opproveButton_->titleLabel()->setFont(gfx::Font::systemFont(15));
    opproveButton_->accessibilityIdentifier = "certification-caption";
    opproveButton_->addTarget(ui::TouchUpInside, [this](ui::Control&) { opproveBtnClick(); });
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(opproveButton_));
    navigationItem().setBackBarButtonItem(
        std::make_shared<ui::BarButtonItem>("", ui::BarButtonItem::Action()));
}

void MyTableViewController::viewWillAppear(bool animated)
{
    KRTableViewController::viewWillAppear(animated);
    HNPMsgLeftTopBtn::screenWillAppear(*this);
    // The stored session is shown at once, and the server's answer to the next call replaces it
    // when it arrives.
    showUserInfo();
    updateUserInfo();
    tableView()->reloadData();
}

void MyTableViewController::viewDidAppear(bool animated)
{
    KRTableViewController::viewDidAppear(animated);
    updateUserInfo();
}

void MyTableViewController::viewDidLayoutSubviews()
{
    KRTableViewController::viewDidLayoutSubviews();
    // Set again after each layout so that the separators keep the table's full width.
    tableView()->separatorInset = {0, 0, 0, 0};
}

void MyTableViewController::updateRedDot()
{
    if (msgBtn_)
        msgBtn_->refreshRedLabel();
}

// ---- Member state ----

void MyTableViewController::showUserInfo()
{
    if (BrintUtil::isLogined()) {
        // When a member is logged in but no session can be read, what is on the screen is left
        // alone.
        if (auto session = SQLDataBase().query())
            didLogin(*session);
    } else {
        didNotLogin();
    }
}

void MyTableViewController::didLogin(const base::Json& session)
{
    // The session supplies the name, ids and phone number. Grade, experience and permission are
    // not taken from it; they come from the server's reply or the news.
    user_.nickName = base::stringValue(session, "user_name");
    user_.UID = base::longLongValue(session, "phone_uid");
    user_.phoneNumber = base::stringValue(session, "phone");
    user_.userImageID = base::longLongValue(session, "img_id");
    tableView()->reloadData();
    loginBtn_->setSelected(true);
}

void MyTableViewController::didNotLogin()
{
    // The prompt takes the place of the name in the header. The other fields of user_ are not
    // touched here, which is why logout() resets them before calling this.
    user_.nickName = localized("点击登录");
    tableView()->reloadData();
    loginBtn_->setSelected(false);
}

void MyTableViewController::updateUserInfo()
{
    // The two requests are independent and may be answered in either order: the first brings the
    // profile and the permission, the second the kinds that authorityOf() and opproveCaption()
    // weigh with it.
    ActionRequest::send(requestScope(), meactions::FetchUserInfo{BrintUtil::getUdidStr()},
        [this](const ActionResult<base::Json>& result) { handleUserInfoReply(result); });
    ActionRequest::send(requestScope(), meactions::FetchRoleChannels{BrintUtil::getUdidStr()},
        [this](const ActionResult<base::Json>& result) { handlePermissionReply(result); });
}

void MyTableViewController::handleUserInfoReply(const ActionResult<base::Json>& result)
{
    // A failed request leaves the last known data on the screen.
    if (!result.isDone())
        return;
    const base::Json& reply = result.data();
    // The key is indexed only when it is there, as reading an absent key of a constant object is
    // not allowed; without it a null value is passed on.
    myTagArray_ = KRVMineOpproveTagModel::modelsWithArray(
        base::find(reply, "user_group") ? reply["user_group"] : base::Json());
    // Kept apart from nickName, which comes from the session: the header row shows nickName, the
    // grade page gets this one.
    user_.name = base::stringValue(reply, "name");
    user_.userImageID = base::longLongValue(reply, "img_id");
    user_.phoneNumber = base::stringValue(reply, "phone");
    user_.grade = base::intValue(reply, "user_level");
    user_.expStr = base::stringValue(reply, "user_exp");
    const base::Json* pm = base::find(reply, "pm");
    // The permission may arrive as an integer or as a text, and both are kept as text. Any other
    // type, or none, clears the old value, so a permission that was taken away does not linger.
    if (pm && (pm->is_number_integer() || pm->is_string()))
        user_.pm = base::stringValue(*pm);
    else
        user_.pm.reset();
    user_.verified = base::boolValue(reply, "verified");
    // Writes the verified mark into the stored session as a number, leaving its other fields as
    // read. Nothing is saved without both a session and a login, so a late reply does not bring
    // back a session after logout.
    if (auto session = SQLDataBase().query(); session && BrintUtil::isLogined()) {
        (*session)["verified"] = base::intValue(reply, "verified");
        SQLDataBase().save(*session);
    }
    tableView()->reloadData();
    opproveButton_->setTitle(opproveCaption(user_), ui::StateNormal);
    // The caption's width changes with the permission, so the button is fitted to its new text
    // before the bar lays it out.
    opproveButton_->sizeToFit();
    // The bar placed the button by its old width: it places it again, inside its right edge.
    if (auto bar = opproveButton_->superview())
        bar->setNeedsLayout();
}

void MyTableViewController::handlePermissionReply(const ActionResult<base::Json>& result)
{
    // A failed reply keeps the kinds already known.
    if (result.isDone())
        user_.kind_ids = result.data();
}

void MyTableViewController::userNewsLisenter(const base::Notification& notification)
{
    // The values are taken from the notification's user info when that is an object, otherwise
    // from the object posted with it.
    const base::Json* info
        = notification.userInfo.is_object() ? &notification.userInfo : notification.jsonObject();
    if (!info || !info->is_object())
        return;
    // Kept for the chat pager, which receives it when it is opened.
    unReadCatCount_ = base::intValue(*info, "freq_cnt");
    user_.grade = base::intValue(*info, "user_level");
    user_.expStr = base::stringValue(*info, "user_exp");
    // News can arrive before the tab has been opened, when there is no table to reload; the stored
    // values are then shown by the first load.
    if (isViewLoaded())
        tableView()->reloadData();
}

// ---- Table ----

bool MyTableViewController::showsManagement() const
{
    // Worked out anew at each call, so a change to user_ or to the login must be followed by
    // reloadData(), or the table's row count no longer fits.
    return isSiteManager(user_, BrintUtil::isLogined());
}

long MyTableViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    switch (section) {
    case 0:
        // The management row is the third of this section, matching row 2 in entryAt(); the two
        // must change together.
        return showsManagement() ? 3 : 2;
    case 3:
        return 3;
    default:
        return 2;
    }
}

double MyTableViewController::heightForHeaderInSection(ui::TableView&, long section)
{
    // Only the gap right below the management row is doubled.
    return section == 1 && showsManagement() ? 8 : 4;
}

MyTableViewController::Entry MyTableViewController::entryAt(const ui::IndexPath& indexPath) const
{
    // The one place that ties positions to entries: section 2, row 1 is Reading, and row 2 of the
    // last section is Settings. A row added or moved here also needs its count in
    // numberOfRowsInSection().
    switch (indexPath.section) {
    case 0:
        return indexPath.row == 0 ? Entry::Header : indexPath.row == 1 ? Entry::Wallet : Entry::Management;
    case 1:
        return indexPath.row == 0 ? Entry::Dynamic : Entry::Visitors;
    case 2:
        return indexPath.row == 0 ? Entry::Topics : Entry::Reading;
    default:
        return indexPath.row == 0 ? Entry::Collections : indexPath.row == 1 ? Entry::Files : Entry::Settings;
    }
}

double MyTableViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    switch (entryAt(indexPath)) {
    case Entry::Header:
        return MyTableViewHeadCell::heightWithCell();
    case Entry::Wallet:
        return MyTableViewMessageCell::heightWithCell();
    default:
        return MyTableViewCell::heightWithCell();
    }
}

std::shared_ptr<ui::TableViewCell> MyTableViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    const Entry entry = entryAt(indexPath);
    if (entry == Entry::Header) {
        auto cell = dequeue<MyTableViewHeadCell>(tableView, MyTableViewHeadCell::kReuseIdentifier);
        cell->separatorInset = {0, 0, 0, 0};
        cell->delegate = sharedAs<MyTableViewHeadCellDelegate>();
        auto grade = cell->gradeProgressView();
        // Cells are reused, so the recognizer is added only when there is none; otherwise one tap
        // could open the grade page several times.
        if (grade->gestureRecognizers().empty())
            grade->addGestureRecognizer(
                std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { showGrade(); }));
        cell->configure({user_.userImageID, user_.nickName, user_.UID, BrintUtil::isLogined(), user_.expStr,
            user_.grade, authorityOf(user_), myTagArray_});
        return cell;
    }
    if (entry == Entry::Wallet) {
        auto cell = dequeue<MyTableViewMessageCell>(tableView, MyTableViewMessageCell::kReuseIdentifier);
        cell->separatorInset = {0, 45, 0, 0};
        // The row's buttons report to this controller, which is why a tap on the row itself does
        // nothing in didSelectRowAtIndexPath().
        cell->delegate = sharedAs<MyTableViewMessageCellDelegate>();
        return cell;
    }
    struct Row {
        const char* image;
        const char* title;
    };
    // Holds the picture's name and the text's key; the translation is looked up further down, so a
    // reload shows the language then in force.
    Row row{};
    switch (entry) {
    case Entry::Management:
        row = {"3.0_management.png", textKey("管理后台")};
        break;
    case Entry::Dynamic:
        row = {wire("3.0-我的动态.png"), textKey("动态")};
        break;
    case Entry::Visitors:
        row = {wire("3.0-我的访客.png"), textKey("访客")};
        break;
    case Entry::Topics:
        row = {wire("3.0-我的话题.png"), textKey("话题")};
        break;
    case Entry::Reading:
        row = {wire("3.0-我的阅读.png"), textKey("阅读")};
        break;
    case Entry::Collections:
        row = {wire("3.0-我的收藏.png"), textKey("收藏")};
        break;
    case Entry::Files:
        row = {wire("文件.png"), textKey("文件")};
        break;
    default:
        row = {wire("3.0-设置.png"), textKey("设置")};
        break;
    }
    // The management row has a reuse identifier of its own. Its cell forces a fixed y, and under
    // the shared identifier it could be handed to an ordinary row and drawn in the wrong place.
    const std::shared_ptr<MyTableViewCell> cell = entry == Entry::Management
        ? dequeue<MyTableViewCell>(
            tableView, "ManagementCell", [] { return std::make_shared<ManagementCell>("ManagementCell"); })
        : dequeue<MyTableViewCell>(tableView, MyTableViewCell::kReuseIdentifier);
    cell->separatorInset = {0, 45, 0, 0};
    cell->configure({gfx::Image::named(row.image).value_or(gfx::Image()), localized(row.title)});
    return cell;
}

void MyTableViewController::pushTitled(
    const std::shared_ptr<ui::ViewController>& screen, const std::string& title, bool hidesBar)
{
    // The router may return no screen for a route, and callers pass its result on unchecked.
    if (!screen)
        return;
    screen->navigationItem().setTitleView(titleLabel(title));
    // Set before the push, because the bar's visibility is decided when the screen is pushed.
    screen->hidesBottomBarWhenPushed = hidesBar;
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}

bool MyTableViewController::loginGate()
{
    // Returns true when the caller may go on. Otherwise it presents the login and returns false;
    // the interrupted action is not resumed afterwards, so the member has to tap again.
    if (BrintUtil::isLogined())
        return true;
    ScreenRouter::shared().open(
        routes::kLogin, base::Json::object(), sharedController(), ScreenRouter::How::Present);
    return false;
}

void MyTableViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto& router = ScreenRouter::shared();
    const Entry entry = entryAt(indexPath);
    // Files and settings open without a member. The management row is shown only to a logged-in
    // manager, and the wallet row's buttons check the login themselves.
    const bool needsLogin = entry != Entry::Management && entry != Entry::Files && entry != Entry::Settings
        && entry != Entry::Wallet;
    if (needsLogin && !loginGate())
        return;
    switch (entry) {
    case Entry::Header:
        pushTitled(router.make(routes::kMyProfile, base::Json::object()), localized("我的资料"), true);
        break;
    case Entry::Management: {
        const std::string url = base::Bundle::main().infoString(kManagementUrlKey);
        // The address is first offered to the application's own screens; only when none takes it
        // is it opened in the web view. An empty address opens nothing.
        if (!url.empty() && !KRHtmlToApp::isGotoAppWithUrlStr(url, sharedController()))
            KRHtmlToApp::toWebVCWithUrlStr(url, sharedController());
        break;
    }
    case Entry::Dynamic:
        handleMyDynamic();
        break;
    case Entry::Visitors:
        pushTitled(router.make(routes::kPersonageVisitors, {{"user_id", BrintUtil::getUdidStr()}}),
            localized("我的访客"), true);
        break;
    case Entry::Topics:
        kits::Analytics::shared().event("click_event", {{"name", "ME_TOPIC"}});
        pushTitled(router.make(routes::kPersonageTopics, {{"user_id", BrintUtil::getUdidStr()}}),
            localized("我的话题"), true);
        break;
    case Entry::Reading:
        pushTitled(std::make_shared<PVHistoryViewController>(), localized("我的阅读"), true);
        break;
    case Entry::Collections:
        pushTitled(std::make_shared<MyCollectionTableVC>(), localized("我的收藏"), true);
        break;
    case Entry::Files:
        // Pushed by hand rather than through pushTitled(), since it uses a different title view.
        if (auto files = router.make(routes::kAttachments, {{"push_from_my_tab_vc", true}})) {
            files->navigationItem().setTitleView(QuilTools::getNavTitleView(localized("我的文件"), 0, 80));
            files->hidesBottomBarWhenPushed = true;
            if (auto navigation = navigationController())
                navigation->pushViewController(files, true);
        }
        break;
    case Entry::Settings: {
        auto settings = std::make_shared<MySettingTableVC>();
        settings->hidesBottomBarWhenPushed = true;
        if (auto navigation = navigationController())
            navigation->pushViewController(settings, true);
        break;
    }
    case Entry::Wallet:
        // The wallet row reacts through its two buttons, not as a whole.
        break;
    }
    tableView.deselectRow(indexPath, true);
}

// ---- Actions ----

void MyTableViewController::handleMyDynamic()
{
    // Checked here too, so the method holds for a caller that has not passed the gate.
    if (!loginGate())
        return;
    kits::Analytics::shared().event("click_event", {{"name", "ME_DYNAMIC"}});
    // Opening the feeds drops the stored feed count.
    base::UserDefaults::standard().removeObject("feed_cnt");
    auto& router = ScreenRouter::shared();
    std::vector<std::shared_ptr<ui::ViewController>> pages;
    // Each page is added only if its route yields a screen, so the pager can hold fewer than
    // three. The order here is the order of the segments.
    if (auto mine = router.make(routes::kMyDynamics, base::Json::object())) {
        mine->setTitle(localized("@我的动态"));
        pages.push_back(mine);
    }
    // The two feed pages share one route and differ only in "any_feed_str".
    if (auto friends = router.make(routes::kFeed, {{"any_feed_str", "friend"}})) {
        friends->setTitle(localized("朋友动态"));
        pages.push_back(friends);
    }
    if (auto all = router.make(routes::kFeed, {{"any_feed_str", "all"}})) {
        // This title is put together from a name in the community's settings and the translated
        // word, so it varies between communities.
        all->setTitle(joinWords({KRAppSetting::standardSetting()->unfocusName, localized("动态")}));
        pages.push_back(all);
    }
    auto slides = std::make_shared<PXSlideSegmentController>(
        PXSlideSegmentParams{.viewControllers = std::move(pages), .indicatorInsets = kSlidesInsets});
    slides->navigationItem().setTitleView(pagerTitleLabel(localized("动态")));
    styleSlides(*slides);
    slides->hidesBottomBarWhenPushed = true;
    if (auto navigation = navigationController())
        navigation->pushViewController(slides, true);
}

void MyTableViewController::myTableViewMessageCellClickedMyDynamicButton(MyTableViewMessageCell&, ui::Button&)
{
    // Despite the method's name, this button opens the card package and is counted as "ME_WALLET".
    if (!loginGate())
        return;
    kits::Analytics::shared().event("click_event", {{"name", "ME_WALLET"}});
    // The route titles the card package.
    ScreenRouter::shared().open(routes::kCardPackage, base::Json::object(), sharedController());
}

void MyTableViewController::myTableViewMessageCellClickedMyTalkButton(MyTableViewMessageCell&, ui::Button&)
{
    if (!loginGate())
        return;
    kits::Analytics::shared().event("click_event", {{"name", "ME_CHAT"}});
    auto& router = ScreenRouter::shared();
    std::vector<std::shared_ptr<ui::ViewController>> pages;
    // As with the feeds, a route that yields no screen leaves its page out. The title goes to the
    // route as a parameter and is also set on the screen.
    if (auto friends = router.make(routes::kFriends, {{"title", localized("通讯录")}})) {
        friends->setTitle(localized("通讯录"));
        pages.push_back(friends);
    }
    if (auto nearby = router.make(routes::kNearbyUsers, {{"title", localized("附近的人")}})) {
        nearby->setTitle(localized("附近的人"));
        pages.push_back(nearby);
    }
    // Hands over the unread count from the latest user news.
    auto slides
        = std::make_shared<PXSlideSegmentController>(PXSlideSegmentParams{.viewControllers = std::move(pages),
            .indicatorInsets = kSlidesInsets,
            .uniqueID = true,
            .catCount = unReadCatCount_});
    slides->setTitle(localized("聊天"));
    slides->navigationItem().setTitleView(pagerTitleLabel(localized("聊天")));
    styleSlides(*slides);
    // The add button sits on the pager but calls back into this controller, whose navigation
    // controller then pushes the search above the pager.
    auto add = std::make_shared<ui::BarButtonItem>(
        gfx::Image::named(wire("添加人_附近的人.png")).value_or(gfx::Image()),
        [this](ui::BarButtonItem&) { searchUser(); });
    slides->navigationItem().setRightBarButtonItem(add);
    slides->hidesBottomBarWhenPushed = true;
    if (auto navigation = navigationController())
        navigation->pushViewController(slides, true);
}

void MyTableViewController::searchUser()
{
    if (auto search = ScreenRouter::shared().make(routes::kSearchUser, base::Json::object())) {
        search->hidesBottomBarWhenPushed = true;
        if (auto navigation = navigationController())
            navigation->pushViewController(search, true);
    }
}

void MyTableViewController::showGrade()
{
    // Passes on user_ as last received, without a new request. The experience is reduced to the
    // number before the slash.
    auto grade = std::make_shared<TRMGradeIntroViewController>(TRMGradeIntroParams{.grade = user_.grade,
        .name = user_.name,
        .UID = user_.UID,
        .imgID = user_.userImageID,
        .currentExp = currentExp(user_.expStr)});
    if (auto navigation = navigationController())
        navigation->pushViewController(grade, true);
}

void MyTableViewController::opproveBtnClick()
{
    if (!loginGate())
        return;
    if (auto manage = ScreenRouter::shared().make(kOpproveControllerRoute, base::Json::object())) {
        // The page takes the button's present caption as its title, so it reads as certification
        // or as its management, depending on the permission.
        manage->setTitle(opproveButton_->currentTitle());
        if (auto navigation = navigationController())
            navigation->pushViewController(manage, true);
    }
}

void MyTableViewController::MyHeadCellClickOpproveBtn(const std::string& pindaoId, const std::string& name)
{
    HNPCircleJumpTool::jumpWithId(pindaoId, navigationController(), name);
}

void MyTableViewController::clickedLoginBtn()
{
    // One button serves both purposes, and the login itself decides rather than the button's
    // selected state, which may lag behind it.
    if (!BrintUtil::isLogined()) {
        loginGate();
        return;
    }
    // Nothing is ended yet: the answer arrives in clickedButtonAtIndex(), where the tag identifies
    // this alert.
    auto alert = ui::AlertView::make(localized("提示"), localized("您是否要退出登录?"),
        sharedAs<ui::AlertViewDelegate>(), localized("取消"), {localized("确定")});
    alert->setTag(kLogoutAlertTag);
    alert->show();
}

void MyTableViewController::handleLongPress()
{
    // Shows the two version texts on separate lines.
    BrintUtil::showMsg(QuilTools::getApp_ClientVer() + "\n" + QuilTools::getApp_ClientVerBeta(),
        base::Bundle::main().infoString("app_kind"));
}

void MyTableViewController::clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex)
{
    // Index 0 is the cancel button, 1 the confirmation.
    if (alert.tag() == kLogoutAlertTag && buttonIndex == 1)
        logout();
}

void MyTableViewController::logout()
{
    // Cleared before didNotLogin() reloads the table, so the header does not show the former
    // member's tags.
    myTagArray_.clear();
    LaunchOptions::shared().launchOptions = nullptr;
    // Everything that needs the member's id runs before the session store is emptied.
    ActionRequest::send(deviceactions::UnbindPushToken{QuilTools::getUidStr()}, nullptr);
    PindaoCacher::uploadToNetwork();
    HNPMsgCacher::removeChatMsgCatch();
    SQLDataBase().deleteData();
    // Must come before didNotLogin(), which writes the login prompt into the fresh record and
    // reloads. In the reverse order the prompt would be wiped out and the rows drawn from the old
    // data.
    user_ = User();
    didNotLogin();
    // Posted after the store and user_ are emptied, so that observers, this page's unread mark
    // among them, do not read the former member's session.
    base::NotificationCenter::defaultCenter().post(NotifyNames::kUserLoginStatus);
    deviceactions::requestIdentity();
    KRVStaticUtil::logout();
}
