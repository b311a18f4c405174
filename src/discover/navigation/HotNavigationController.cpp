/*
 * Hosts the channel pager as the root of a navigation stack. A blank page stands in until
 * viewDidLoad reads the channel list from the settings, merges it into the stored lists and builds
 * a pager from what is then stored. hasDataList_ marks that a list has been taken: from then on
 * later merges change the stored lists but not the screen. The number of stored channels decides
 * which of two pager classes is used, and either one gets the same bar buttons before it becomes
 * the root. The scanner reports its text back through the delegate method.
 */
#include "discover/navigation/HotNavigationController.h"

#include "me/public/userStatusPhoto.h"

#include "core/app/KRAppSetting.h"
#include "core/util/QLLocalizable.h"
#include "discover/scan/ScanViewController.h"
#include "uikit/screens/KRViewController.h"
#include "uikit/screens/PXSlideSegmentController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/KRHtmlToApp.h"
#include "web/routes/DiscoverRoutes.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "gfx/Image.h"
#include "kits/Camera.h"
#include "kits/ProgressHUD.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationItem.h"

#include <memory>

namespace {

// What the tab shows until its pager is built, or for good when there is nothing to page.
class HotNavigationPage : public KRViewController {
public:
    void viewDidLoad() override
    {
        KRViewController::viewDidLoad();
        view()->setBackgroundColor(ui::Color::white(1));
    }
};

std::string appName()
{
    return base::Bundle::main().infoString("app_name");
}

} // namespace

// The stack starts with a blank page, so there is a screen to show, and one for setTitle to name,
// before the list is read.
HotNavigationController::HotNavigationController()
    : ui::NavigationController(std::make_shared<HotNavigationPage>())
{
}

void HotNavigationController::setTitle(std::string title)
{
    // The front page takes the title only until a list is taken; after that the pager keeps the
    // app name given in setDataList. The base call comes last because it moves the string away.
    if (!viewControllers().empty() && !hasDataList_)
        viewControllers().front()->setTitle(title);
    ui::NavigationController::setTitle(std::move(title));
}

void HotNavigationController::viewDidLoad()
{
    ui::NavigationController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    getCacheData();
}

void HotNavigationController::getCacheData()
{
    const base::Json list = KRAppSetting::standardSetting()->hotNaviList;
    // With no usable list the member gets an alert and the blank page stays as the root.
    if (!list.is_array() || list.empty()) {
        ui::AlertView::make(localized("提示"), localized("暂无首页导航数据！"), {}, localized("确定"))
            ->show();
        return;
    }
    mergeAndApply(list);
}

void HotNavigationController::mergeAndApply(const base::Json& list)
{
    // The stored lists are brought in line with the received one before the display list is read
    // back, so the pager is built from the merged result and not from the raw reply.
    const NaviPindao::List server = NaviPindao::naviPindaoArrWithArr(list);
    NaviPindao::removeNoExistNaviPindaoWithNaviPindaoArr(server);
    NaviPindao::addNaviPindaoWithNaviPindaoArr(server);
    const NaviPindao::List display = NaviPindao::unarchiverDisplayList();
    // A page that holds a list keeps it: a changed list shows at the next start.
    if (!display.empty() && !hasDataList_)
        setDataList(display);
}

void HotNavigationController::setDataList(NaviPindao::List list)
{
    dataList_ = std::move(list);
    hasDataList_ = true;
    const NaviPindao::List display = NaviPindao::unarchiverDisplayList();
    const NaviPindao::List removed = NaviPindao::unarchiverDeleteList();
    std::shared_ptr<ui::ViewController> root;
    // Shown and removed channels are counted together. Two shown and one removed make 3, so the
    // simple pager gets all three, the removed one included; three shown and one removed make 4,
    // so the pager with the channel editor is used and shows only the displayed ones.
    if (display.size() + removed.size() < 4) {
        NaviPindao::List all = display;
        all.insert(all.end(), removed.begin(), removed.end());
        auto pager = std::make_shared<PXSlideSegmentController>(PXSlideSegmentParams{
            .viewControllers = KRVSlideSegmentController::vcArrByArr(all), .indicatorInsets = {0, 8, 0, 8}});
        pager->setTitle(appName());
        pager->indicator()->setBackgroundColor(
            KRAppSetting::standardSetting()->themeColor.value_or(ui::Color::rgb(255, 102, 0)));
        root = pager;
    } else {
        auto pages = KRVSlideSegmentController::vcArrByArr(dataList_);
        // The pager is created only when at least one channel maps to a page. If none does, the
        // method returns below and the blank page remains the root.
        if (!slideSegment_ && !pages.empty()) {
            slideSegment_ = std::make_shared<KRVSlideSegmentController>(pages, ui::EdgeInsets{0, 8, 0, 8});
            slideSegment_->setTitle(appName());
        }
        if (!slideSegment_)
            return;
        slideSegment_->setViewControllers(std::move(pages));
        slideSegment_->setSegmentBarTitle();
        root = slideSegment_;
    }
    // The items belong to the page's own navigation item, so they are set on the new root before
    // it replaces the blank page.
    installBarItems(*root);
    setViewControllers({root}, false);
}

void HotNavigationController::installBarItems(ui::ViewController& page)
{
    auto avatar = std::make_shared<userStatusPhoto>(ui::Rect{0, 0, 32, 32});
    avatar->delegate = sharedController();
    page.navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(avatar));
    // The buttons end up owned by a page this controller holds, so their handlers capture a weak
    // pointer; a strong one would form a cycle and keep the controller alive.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    auto imageButton
        = [weak](const char* picture, const char* identifier, void (HotNavigationController::*action)()) {
              auto button = ui::Button::make(ui::ButtonType::Custom, {0, 0, 44, 44});
              button->setImage(gfx::Image::named(picture).value_or(gfx::Image()));
              button->accessibilityIdentifier = identifier;
              button->addTarget(ui::TouchUpInside, [weak, action](ui::Control&) {
                  if (auto self = std::static_pointer_cast<HotNavigationController>(weak.lock()))
                      ((*self).*action)();
              });
              return std::make_shared<ui::BarButtonItem>(button);
          };
    auto create = imageButton(
        wire("编辑_频道主页.png"), "navi-compose", &HotNavigationController::clickedCreatePostBtn);
    auto scan = imageButton(wire("二维码.png"), "navi-scan", &HotNavigationController::clickedScanBtn);
    page.navigationItem().setRightBarButtonItems({create, scan});
}

void HotNavigationController::clickedCreatePostBtn()
{
    KRHtmlToApp::toNewPostVCWithVC(sharedController());
}

void HotNavigationController::clickedScanBtn()
{
    using Status = kits::Camera::AuthorizationStatus;
    const Status status = kits::Camera::shared().authorizationStatus();
    // Only these two states stop here; any other status goes on to the scanner.
    if (status == Status::Restricted || status == Status::Denied) {
        kits::ProgressHUD::showErrorWithStatus(localized("你没有相机访问权限"));
        return;
    }
    // Passed along as the delegate, so the scanned text comes back to scanViewController.
    auto self = sharedAs<ScanViewControllerDelegate>();
    ScreenRouter::shared().open(
        discover::kScannerRoute, {self, {}}, sharedController(), ScreenRouter::How::Present);
}

void HotNavigationController::scanViewController(ScanScreen&, const std::string& text)
{
    ScanViewController::resultDispalyByString(text, sharedController());
}

void HotNavigationController::requestNavigationPindao()
{
    ActionRequest::send(requestScope(), discoveractions::FetchNavigationChannels{},
        [this](const ActionResult<discoveractions::FetchNavigationChannels::Data>& result) {
            handleNavigationReply(result);
        });
}

void HotNavigationController::handleNavigationReply(
    const ActionResult<discoveractions::FetchNavigationChannels::Data>& result)
{
    // A failed result changes nothing. A successful one updates the stored lists, but builds a
    // pager only if no list has been taken yet.
    if (result.isDone())
        mergeAndApply(result.data());
}
