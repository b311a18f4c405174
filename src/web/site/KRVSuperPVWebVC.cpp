/*
 * Runs the community page's screen: its bar buttons, its menu and what the menu's choices do.
 * managerBtnClicked builds the menu from menuStr, and the chosen title comes back through
 * postManagerView, which compares it with the same localized texts. Both screenshot choices go
 * through screenShot, which fills screenshot_ and saveImagePath_; shareScreen reads screenshot_
 * and so has to run after it. The address that is copied or shared passes through
 * stringRemoveToken first.
 */
#include "web/site/KRVSuperPVWebVC.h"

#include "web/LinkHandlers.h"
#include "web/browser/KRVUIWebViewController.h"
#include "web/browser/Screenshot.h"
#include "web/browser/ShareMenu.h"
#include "web/browser/WebPageParts.h"

#include "uikit/controls/Praise.h"
#include "uikit/support/Tint.h"

#include "core/app/CommunitySite.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"

#include "base/Bundle.h"
#include "base/Utf16.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/Window.h"

// Parameters behind the token go with it: "p?a=1&vl_uid=5&b=2" becomes "p?a=1".
std::string KRVSuperPVWebVC::stringRemoveToken(const std::string& url)
{
    if (base::utf16Length(url) <= 7)
        return url;
    size_t cut = url.find("&vl_uid");
    // Signed addresses without a query of their own carry the token right after "?".
    size_t query = url.find("?vl_uid");
    // The earlier marker wins: in "p?vl_uid=1&vl_uid=2" position 1 beats 10 and only "p" remains.
    if (query != std::string::npos && (cut == std::string::npos || query < cut))
        cut = query;
    return cut == std::string::npos ? url : url.substr(0, cut);
}

void KRVSuperPVWebVC::viewDidLoad()
{
    KRVWebVC::viewDidLoad();
    // The button actions hold the page weakly, so they do not keep it alive, and a tap that comes
    // after it is gone does nothing.
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    auto withSelf = [weak](void (KRVSuperPVWebVC::*method)()) {
        return [weak, method](ui::BarButtonItem&) {
            if (auto self = std::dynamic_pointer_cast<KRVSuperPVWebVC>(weak.lock()))
                (self.get()->*method)();
        };
    };
    navigationItem().setRightBarButtonItem(web::imageBarItem(
        wire("更多操作_帖子_查看话题.png"), "更多", withSelf(&KRVSuperPVWebVC::managerBtnClicked)));
    // A navigation controller that gives its screens a back button of its own keeps it.
    if (navigationItem().leftBarButtonItems().empty()) {
        navigationItem().setLeftBarButtonItems(
            {web::imageBarItem(wire("tab_pv_返回上页.png"), "后退",
                 withSelf(&KRVSuperPVWebVC::clickedWebBackBtn), web::kBarImageFourLeft),
                web::imageBarItem(wire("tab_pv_关闭页面.png"), "关闭", withSelf(&KRVSuperPVWebVC::backVC),
                    web::kBarImageFourLeft)});
    }
}

// Each title needs its branch in postManagerView; a title without one is ignored there.
base::Json KRVSuperPVWebVC::menuStr() const
{
    return web::menuItems({{textKey("截图评论"), ""}, {textKey("截图分享"), ""}, {textKey("复制网址"), ""}});
}

void KRVSuperPVWebVC::managerBtnClicked()
{
    auto menu = std::make_shared<PostManagerView>(
        menuStr(), std::dynamic_pointer_cast<PostManagerViewDelegate>(shared_from_this()));
    menu->show();
}

// Steps back in the web view's own history; leaving the screen is left to backVC.
void KRVSuperPVWebVC::clickedWebBackBtn()
{
    webView()->goBack();
}

void KRVSuperPVWebVC::backVC()
{
    auto navigation = navigationController();
    // As the only screen on the stack, the page takes the whole navigation controller down with
    // it.
    if (navigation && navigation->viewControllers().size() > 1)
        navigation->popViewController(true);
    else if (navigation)
        navigation->dismissViewController(true);
    else
        dismissViewController(true);
}

void KRVSuperPVWebVC::postManagerView(PostManagerView&, const std::string& selectedButtonTitle)
{
    if (selectedButtonTitle == localized("截图评论")) {
        // Taken before the handler is looked up, so the picture is saved even when no reply view
        // is set.
        const gfx::Image shot = screenShot();
        if (const auto& show = web::LinkHandlers::shared().showReplyView)
            show(sharedController(), postId_, shot);
    } else if (selectedButtonTitle == localized("截图分享")) {
        // The returned image is not needed here: shareScreen reads the copy kept in screenshot_.
        screenShot();
        shareScreen();
    } else if (selectedButtonTitle == localized("复制网址")) {
        // The address the page was opened with, not the one it shows now.
        ui::Pasteboard::general().setString(stringRemoveToken(urlStr()));
        Praise::hudShowTextOnly(localized("复制网址成功!"), sharedController());
    }
}

gfx::Image KRVSuperPVWebVC::screenShot()
{
    // The whole window: the bars around the page belong to the picture.
    auto window = ui::Application::shared().keyWindow();
    // Without a key window only the page's own view is drawn.
    screenshot_ = window ? web::saveScreenshot(*window) : web::saveScreenshot(*view());
    saveImagePath_ = web::screenshotPath();
    return screenshot_;
}

void KRVSuperPVWebVC::shareScreen()
{
    const std::string address = stringRemoveToken(urlStr());
    std::string text = address + "  ";
    // Only the text is shortened, share.url keeps the full address. An address of 79 characters
    // makes a text of 81 and loses one of the two spaces.
    if (base::utf16Length(text) > kShareTextLength)
        text = base::utf16Substring(text, 0, kShareTextLength);

    kits::ShareContent share;
    share.content = text;
    share.title = base::Bundle::main().infoString("app_name");
    share.url = address;
    share.mediaType = kits::ShareContent::MediaType::Link;
    share.imageName = "screenShow.png";
    share.imageType = "png";

    // The picture is the screenshot just written to saveImagePath; encoding it again off the main
    // loop does not wait for that file.
    std::weak_ptr<ui::View> page = webView();
    // The image is captured by value, so a later screenshot does not change what is encoded. A
    // failed encoding gives empty data and the sheet still opens.
    encoding_ = base::BackgroundQueue::shared().run(
        [shot = screenshot_] { return shot.pngData().value_or(std::string()); },
        [page, share = std::move(share)](std::string png) mutable {
            // The sheet is anchored to the web view; when that is gone, the encoded picture is
            // dropped.
            auto anchor = page.lock();
            if (!anchor)
                return;
            share.imageData = std::move(png);
            KRVUIWebViewController::showShareSheet(
                anchor, std::move(share), localized("分享"), false, &KRVSuperPVWebVC::viewOnWillDisplay);
        });
}

// Built from the post's id alone, so for a page opened without one it ends in "/post/".
std::string KRVSuperPVWebVC::url() const
{
    return CommunitySite::communitySiteBase() + "app/" + QuilTools::getApp_kindNoTolvex() + "/post/"
        + postId_;
}

// Being static, it can be handed to the share sheet without a reference to the page, which may be
// closed by then.
void KRVSuperPVWebVC::viewOnWillDisplay(ui::ViewController& editScreen, kits::Sharing::Service)
{
    web::tintShareEditorButtons(editScreen, Tint::themeColorOrDefault());
}
