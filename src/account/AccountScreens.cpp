/*
 * Connects route names with the account pages, so that other features can open them through
 * ScreenRouter without knowing their classes. registerScreens hands the router a factory for each
 * route, and a page is built only when its factory runs. Values a page needs arrive as JSON
 * parameters and go into its constructor. Some factories return a bare page, others a whole flow,
 * and the name and password pages first pass through withSaveBar.
 */
#include "account/public/AccountScreens.h"

#include "account/AccountFlow.h"
#include "account/change/HNPSelectChangePhoneVc.h"
#include "account/change/ModifyViewController.h"
#include "account/change/UpdateNameTableViewController.h"
#include "account/change/UpdatePwdTableViewController.h"
#include "account/login/LoginViewController.h"
#include "account/login/NewLoginContoller.h"
#include "account/password/FindPwdViewController.h"
#include "account/password/KRRetrievePassword.h"
#include "account/public/HNPNoLoginView.h"
#include "account/register/KRSmsRegisterVC.h"
#include "account/register/NewNoSmsRegisterController.h"
#include "account/register/NewRegisterController.h"
#include "account/register/RegisterViewController.h"
#include "base/JsonValue.h"
#include "core/util/QLLocalizable.h"
#include "ui/BarButtonItem.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

namespace account {

namespace {

// The name and password pages come with a back button and "保存" on the bar.
template <typename Page> std::shared_ptr<Page> withSaveBar(std::shared_ptr<Page> page, const char* title)
{
    // The title serves as the localization key. `Page` can be any controller with back() and
    // clickSave(), which the two bar buttons call; a type lacking either does not compile.
    page->navigationItem().setTitle(QLLocalizable::localizedString(title));
    page->hidesBottomBarWhenPushed = true;
    // The page owns its navigation item, which holds the buttons and their handlers. A strong
    // pointer in a handler would close that circle and the page would never be freed; with a weak
    // one, a tap after the page has gone does nothing.
    const std::weak_ptr<Page> weak = page;
    page->navigationItem().setLeftBarButtonItem(
        std::make_shared<ui::BarButtonItem>(AccountFlow::backImage(), [weak](ui::BarButtonItem&) {
            if (auto page = weak.lock())
                page->back();
        }));
    page->navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        QLLocalizable::localizedString("保存"), [weak](ui::BarButtonItem&) {
            if (auto page = weak.lock())
                page->clickSave();
        }));
    return page;
}

} // namespace

void registerScreens()
{
    // The router is shared by the whole client, so the routes have to be registered before the
    // first of them is opened.
    auto& router = ScreenRouter::shared();
    // The gate's own form: presented, in its navigation controller with the bar hidden.
    router.registerRoute(routes::kLogin, [](const base::Json&) { return NewLoginContoller::loginFlow(); });
    // These two classes register their own routes, so their route names are to be looked for
    // there.
    HNPNoLoginView::registerView();
    KRRetrievePassword::registerScene();

    router.registerRoute(routes::kUpdateName, [](const base::Json& parameters) {
        // The current name comes from the opener under "userName"; when that key is absent the
        // page starts with an empty name.
        return withSaveBar(
            std::make_shared<UpdateNameTableViewController>(base::stringValue(parameters, "userName")),
            "修改用户名");
    });
    router.registerRoute(routes::kUpdatePwd, [](const base::Json&) {
        return withSaveBar(std::make_shared<UpdatePwdTableViewController>(), "修改密码");
    });
    router.registerRoute(routes::kSelectChangePhone, [](const base::Json& parameters) {
        auto page = std::make_shared<HNPSelectChangePhoneVc>(base::stringValue(parameters, "phoneNumber"));
        // Set before the page is returned, because the flag has to be in place when the page is
        // pushed.
        page->hidesBottomBarWhenPushed = true;
        return page;
    });
    // The older pages: reached by no page of the client.
    router.registerRoute(LoginViewController::kScene,
        [](const base::Json&) { return std::make_shared<LoginViewController>(); });
    router.registerRoute(
        "FindPwdViewController", [](const base::Json&) { return std::make_shared<FindPwdViewController>(); });
    router.registerRoute(
        KRSmsRegisterVC::kScene, [](const base::Json&) { return std::make_shared<KRSmsRegisterVC>(); });
    router.registerRoute(RegisterViewController::kScene,
        [](const base::Json&) { return std::make_shared<RegisterViewController>(); });
    // The flow functions of the two newer registration pages supply what is shown, as loginFlow
    // does for the login route.
    router.registerRoute(
        "NewRegisterController", [](const base::Json&) { return NewRegisterController::registerFlow(); });
    router.registerRoute("NewNoSmsRegisterController",
        [](const base::Json&) { return NewNoSmsRegisterController::registerFlow(); });
    router.registerRoute(routes::kModifyView, [](const base::Json&) {
        auto page = std::make_shared<ModifyViewController>();
        page->hidesBottomBarWhenPushed = true;
        return page;
    });
}

} // namespace account
