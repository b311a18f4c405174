#pragma once

#include "core/util/Amount.h"

#include "base/Json.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ScanScreen;
namespace gfx {
class Image;
}
namespace kits {
class MultiImagePicker;
class ProgressHUD;
struct PhotoAsset;
} // namespace kits
namespace ui {
class View;
class ViewController;
class WebView;
struct WebFrame;
} // namespace ui
namespace web {
class BridgeHandler;
class PaymentHandler;
struct BridgeCall;
} // namespace web

// The link router. Every web view asks it before a navigation whether the address is one the client
// handles itself (true: handled, do not load): a service link of the community site opens a native
// screen, a "newtab:" link a second browser, a community-site short link loads signed with the
// member's data. The openers (one per destination) serve the router and other screens alike. A
// navigation comes with the document that started it (`asking`): the page on show or any frame
// inside it, which is what the bridge trusts or not.
class KRHtmlToApp {
public:
    using Screen = std::shared_ptr<ui::ViewController>;
    using WebViewRef = std::shared_ptr<ui::WebView>;

    static KRHtmlToApp& sharedKRHtmlToApp();

    // State the bridge keeps between a call and its answer; `vc` is also the screen that asked last.
    const std::string& urlStr() const { return urlStr_; }
    void setUrlStr(std::string url) { urlStr_ = std::move(url); }
    Screen vc() const { return vc_.lock(); }
    void setVc(const Screen& vc) { vc_ = vc; }
    WebViewRef webView() const { return webView_.lock(); }
    void setWebView(const WebViewRef& webView) { webView_ = webView; }
    // "&…" set by a scan; appended once to the next signed address.
    const std::string& scanSuffix() const { return scanSuffix_; }
    void setScanSuffix(std::string suffix) { scanSuffix_ = std::move(suffix); }

    // ---- Rules ----
    static bool isSupPVRuleWithUrlStr(
        const std::string& url, const Screen& vc, const WebViewRef& webView, const ui::WebFrame& asking);
    static bool isGotoAppWithUrlStr(const std::string& url, const Screen& vc);
    static bool isNewWebOpenWithUrlStr(const std::string& url, const Screen& vc);
    // kept-uncalled: the short-link rule alone; the entry rule runs it with the site's base looked up once
    static bool isSupPVWithUrlStr(const std::string& url, const WebViewRef& webView);
    // The JavaScript bridge: a "vaz://wy." call that the document `asking` made in `webView`, owned by
    // `vc`. True when the call was handled and the address must not load.
    static bool isJsWithUrlStr(
        const std::string& url, const Screen& vc, const WebViewRef& webView, const ui::WebFrame& asking);

    // The app kind without its 7-character prefix, or "velmora".
    static std::string servicePrefix();
    // The address a sign-on answer loads: its "pv" plus a pending scan suffix (used up); empty when
    // there is nothing to load.
    static std::string signedAddress(const base::Json& answer);

    // ---- The bridge's work (KRHtmlToAppBridge.cpp) ----
    // Acts on a call that has been read; what the web view is told.
    static bool dispatchBridgeCall(const web::BridgeCall& call, const std::string& url, const Screen& vc,
        const WebViewRef& webView, const ui::WebFrame& asking);
    // Whether the document `asking` in `webView` is one of the community site's pages (the only ones
    // whose bridge calls act): its address under the site's base, or, when only its origin is known,
    // the site's origin. A frame the engine cannot
    // name is no site page; the view's own page without an address is the one on show.
    static bool isSitePage(const WebViewRef& webView, const ui::WebFrame& asking);
    // The later families' work; the default hands each family to its work beside the router, and a
    // test may set its own.
    static web::BridgeHandler& bridgeHandler();
    static void setBridgeHandlerForTesting(std::shared_ptr<web::BridgeHandler> handler);

    // Answers, each evaluated in a web view: the instance's (handleSuccess) or the given one. Callers
    // off the main loop post them there.
    void handleSuccess(const std::string& key, const std::string& jsonText);
    void handleSuccess2(const std::string& key, const std::string& jsonText, const WebViewRef& webView);
    void handleFail(const std::string& key, const std::string& valueText, const WebViewRef& webView);
    // The objects getLocation and getAppSettings answer.
    static base::Json locationAnswer();
    static base::Json appSettingsAnswer();

    // A short text over `view` for 2 seconds; one is tracked at a time.
    static void showTextDialog(const std::string& text, const std::shared_ptr<ui::View>& view);
    // The tracked text dialog while it is up, else null.
    static std::shared_ptr<kits::ProgressHUD> textDialog();
    // Flips the window of `vc` away and ends the client half a second later.
    static void exitApplication(const Screen& vc);
    // The end of the closing animation: "exitApplication" terminates the application.
    static void animationFinished(const std::string& animationId, bool finished, void* context);

    // ---- Sharing (KRHtmlToAppShare.cpp) ----
    // A page's share action ("shareToWechatMoments", "shareToQZone", "shareToQQ", "shareToWechat",
    // "onShare") with its "imgUrl", "title", "text" and "url"; the action's name keys the answer.
    static void shareWithAction(
        const std::string& action, const base::Json& arguments, const WebViewRef& webView);
    // Shares straight to the service of `code` (6, 22, 23 or 24); success and cancel answer `jsCode`
    // into `uiwebview`. Missing values are empty.
    static void shareWith(long code, const std::string& imageUrl, const std::string& title,
        const std::string& text, const std::string& url, const WebViewRef& uiwebview,
        const std::string& jsCode);
    // The share menu of every service; a failure is a toast on the asking screen.
    static void shareToAllWithImageUrl(const std::string& imageUrl, const std::string& title,
        const std::string& text, const std::string& url, const WebViewRef& uiwebview,
        const std::string& jsCode);
    // The share answers.
    void successWithUIWebView(const WebViewRef& webView, const std::string& shareKey);
    void cancelWithUIWebView(const WebViewRef& webView, const std::string& shareKey);
    // Straight to WeChat moments, answering nobody.
    // kept-uncalled: the older share to moments; pages share through the bridge's share call
    static void shareImageToWechatMomentsWithImageUrl(const std::string& imageUrl, const std::string& title,
        const std::string& text, const std::string& url);

    // (end of sharing)

    // ---- Pictures (KRHtmlToAppPictures.cpp) ----
    // The album picker for 1 to `maximum` pictures, presented by `vc`; the choice answers 'choseImage'
    // with the written files' addresses.
    void choseImageWithNum(int maximum, const Screen& vc);
    // The picker's answers.
    void imagePickerController(
        kits::MultiImagePicker& picker, const std::vector<kits::PhotoAsset>& didSelectAssets);
    void imagePickerControllerDidCancel(kits::MultiImagePicker& picker);
    void dismissImagePickerController();
    // Writes the pictures and answers their "file://" addresses, in order.
    void addJsWithAssets(const std::vector<kits::PhotoAsset>& assets);
    // Writes the picture as a JPEG into the temporary folder under a name no other picture of this run
    // has; its path, or empty when it could not be written.
    // kept-uncalled: one picture written at once; a pick writes its pictures off the main loop
    static std::string filePathWithImage(const gfx::Image& image);
    // The path of a picture this run wrote, read from its "file://" address; nullopt for anything else.
    static std::optional<std::string> bridgePicturePath(const std::string& address);
    // Uploads a picture the bridge wrote and answers 'uploadImage' with its id; `showBar` puts a
    // progress bar over `vc`.
    static void uploadImageWithAddress(bool showBar, const std::string& address, const Screen& vc);
    // kept-uncalled: the progress HUD's answer; no HUD of the bridge names the bridge as its delegate
    void hudWasHidden(kits::ProgressHUD& hud);

    // (end of pictures)

    // ---- Scanning (KRHtmlToAppScan.cpp) ----
    // Presents the scanner over `vc`, animated and without a navigation controller; it keeps
    // `handleCode` (the scan call's raw address) and reports to the instance.
    static void scanViewResultCodeWithVc(const Screen& vc, const std::string& handleCode);
    // The scanner's first code, the scanner already closed: shown as every scanner shows results
    // (mode "0" or none), handed back to the page (mode "1"), or, for any other mode, loaded into the
    // instance's web view when it is an http(s) address, the scan suffix becoming "&" + piece 2.
    void scanViewController(ScanScreen& scanner, const std::string& text);
    // (end of scanning)

    // ---- Page requests and files (KRHtmlToAppRequests.cpp) ----
    // The page's own request to "url": a POST when "method" upper-cased is "POST", else a GET, with
    // "value" as parameters. Only a text/html reply holding JSON answers success (keyed by "url");
    // anything else answers the fail statement with an empty value. The reading of the call has
    // already refused JSON nulls.
    static void ajax(const base::Json& object, const WebViewRef& webView);
    // An action of the API with the member's session: every parsed reply, whatever its "ret", answers
    // success keyed by "action"; a transport failure answers fail.
    static void vlApi(const base::Json& object, const WebViewRef& webView);
    // "fname", "fid", "fsize", "fmd5": asks for the file's download address, then opens the copy
    // already on the device or downloads it into the download folder.
    static void openFile(const base::Json& object, const Screen& vc);
    // What openFile does with the download-address reply for `file` (its arguments).
    static void openFileWithReply(const base::Json& file, const base::Json& reply);
    // The name a file of the page is stored under: made safe, "默认名称" when none is left.
    static std::string openFileName(const base::Json& file);

    // One download of an attachment, as the bridge asks the attachment tool for it.
    struct AttachmentDownload {
        std::string url;
        std::string folder;
        std::string name;
        // Exactly one runs, on the main loop.
        std::function<void()> success;
        std::function<void()> failure;
    };
    // Starts a download; answers the name the file is stored under in the folder ("" when that is
    // the asked name or nothing could start; the failure is then reported).
    using AttachmentDownloader = std::function<std::string(AttachmentDownload)>;
    // Set by the attachment tool's feature at start-up; without one every download fails.
    static void setAttachmentDownloader(AttachmentDownloader downloader);

    // Tests: the page request's time-out in seconds (0 restores 45).
    static void setAjaxTimeoutForTesting(double seconds);

    // (end of page requests and files)

    // ---- Payments (KRHtmlToAppPay.cpp) ----
    // What payments need of the wallet; a default that pays nothing until the wallet sets its own.
    static web::PaymentHandler& paymentHandler();
    static void setPaymentHandler(std::shared_ptr<web::PaymentHandler> handler);
    // Asks the wallet for the member's balance of the currency and calls `successBlock` when it
    // covers `integral` (whole units compared; equal is enough), else `failBlock`. A refusal, a
    // failed request or a price that does not read calls neither.
    static void getUserIntegralWithCurrencyId(const std::string& currencyId, const std::string& currencyType,
        const std::string& integral, std::function<void()> successBlock, std::function<void()> failBlock);
    // The bridge's two purchase actions, for the address stored in `urlStr`: a confirmation alert
    // (whose answer the asking screen gives) when the balance covers the price, else the charge
    // sheet; a money payment creates the order at once. False when `purchase` is no object.
    bool exchange(const base::Json& purchase, const Screen& vc, const WebViewRef& webView);
    bool pointsPay(const base::Json& purchase, const Screen& vc, const WebViewRef& webView);
    // A money payment the balance does not cover: the pay order, then the charge sheet (under 10
    // yuan) or Alipay.
    void payNoEnoughMoneyWithDic(const base::Json& purchase);
    // The balance of the last balance check (zero when its "sum" did not read).
    static Money currentAccountSum();

    // (end of payments)

    // ---- Openers ----
    // The home screen that a channel record's "k_status" selects, framed as the channel opener
    // frames it (without presenting it).
    static Screen channelHome(const base::Json& record, const std::string& pindaoId);
    static void toPindaoVCWithPindaoId(long long pindaoId, const Screen& vc);
    static void toPostVCWithPostId(long long postId, const Screen& vc);
    // kept-uncalled: a post presented over the root screen; the bridge opens posts with toPostVCWithPostId
    static void seePostbyPostId(const std::string& postId);
    static void jumpToMsgBox();
    static void toNewPostVCWithVC(const Screen& vc);
    static void toNewPostVCWithVC(
        const Screen& vc, const std::string& subTitle, const std::string& subContent);
    static void toChatVCWithUid(const std::string& uid, const std::string& name, const Screen& vc);
    static void toAboutAppWithVC(const Screen& vc);
    static void toAtMeWithVC(const Screen& vc);
    static void toTalkWithVC(const Screen& vc);
    static void toShequVCWithVC(const Screen& vc);
    static void toWebVCWithUrlStr(const std::string& url, const Screen& vc);
    static void toPersonageSlideVCWithUserId(const std::string& userId, const Screen& vc);
    static void toIntegraDetailVCWithVC(
        const Screen& vc, const std::string& currencyId, const std::string& currencyType);
    static void toQMDetailVCWithCurrencyId(
        const std::string& currencyId, const std::string& currencyType, const Screen& vc);

private:
    // The rules with the community site's base at hand.
    static bool gotoApp(const std::string& url, const Screen& vc, const std::string& siteBase);
    static bool supPV(const std::string& url, const WebViewRef& webView, const std::string& siteBase);

    std::string urlStr_;
    std::weak_ptr<ui::ViewController> vc_;
    std::weak_ptr<ui::WebView> webView_;
    std::string scanSuffix_;
};
