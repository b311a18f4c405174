/*
 * Decides what happens to a link tapped in a web view and opens the matching app screen. The rules
 * are tried in a fixed order until one returns true, which means the link has been taken. App
 * links are cut down to a path, and its prefix picks an opener; the openers mostly build a screen
 * by route through ScreenRouter and present it over the given one. Short links of the site go
 * through a sign-on request whose answer is loaded into the web view later. The shared instance
 * keeps the latest screen and a suffix that the next usable sign-on uses up.
 */
#include "web/KRHtmlToApp.h"

#include "web/LinkHandlers.h"
#include "web/Routes.h"
#include "web/browser/KRVUIWebViewController.h"

#include "core/app/ChannelKind.h"
#include "core/app/CommunitySite.h"
#include "core/app/KRAppSetting.h"
#include "core/app/PindaoKindSwitch.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVUrlCacher.h"
#include "core/util/BrintUtil.h"
#include "core/util/JoinWords.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "core/util/Wording.h"
#include "richtext/core/KRCoreTextRegularMatch.h"
#include "richtext/core/KRSuperPV.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/FirstScreen.h"
#include "uikit/screens/HNPNavigationController.h"
#include "uikit/screens/PXSlideSegmentController.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/Tint.h"

#include "base/JsonValue.h"
#include "base/Singleton.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "base/Utf16.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/WebView.h"
#include "ui/Window.h"

#include <vector>

namespace {

using Screen = KRHtmlToApp::Screen;

// A left bar button with the client's back image that closes the screen.
void installBackButton(const Screen& screen)
{
    // The button belongs to the screen's own navigation item, so a strong capture would make a
    // cycle and the screen would never be freed.
    std::weak_ptr<ui::ViewController> weak = screen;
    auto image = gfx::Image::named(wire("3.0-返回副本.png"));
    screen->navigationItem().setLeftBarButtonItem(
        std::make_shared<ui::BarButtonItem>(image ? *image : gfx::Image(), [weak](ui::BarButtonItem&) {
            // By the time of the tap the screen may be gone; then nothing is left to close.
            if (auto screen = weak.lock())
                FirstScreen::leave(*screen);
        }));
}

// The common framing: bottom bar hidden, a back button, root of a new navigation controller that
// `vc` presents.
void presentFramed(const Screen& screen, const Screen& vc, const std::string& title = {})
{
    if (!screen || !vc)
        return;
    // An empty title leaves the one the screen already has.
    if (!title.empty())
        screen->setTitle(title);
    screen->hidesBottomBarWhenPushed = true;
    installBackButton(screen);
    vc->presentViewController(std::make_shared<HNPNavigationController>(screen), true);
}

void presentRoute(
    const char* route, const base::Json& parameters, const Screen& vc, const std::string& title = {})
{
    // Checked before the router is asked, so no screen is built when there is nothing to present
    // it on.
    if (vc)
        presentFramed(ScreenRouter::shared().make(route, parameters), vc, title);
}

// Nobody logged in: the login page instead, and false.
bool loginGate(const Screen& vc)
{
    if (BrintUtil::isLogined())
        return true;
    // The login page is opened but the caller still gets false and drops its action; nothing here
    // takes that action up again after the login. Without a screen the answer is simply false.
    if (vc)
        ScreenRouter::shared().open(routes::kLogin, base::Json::object(), vc, ScreenRouter::How::Present);
    return false;
}

// The root of the key window, for openers that are given no screen. Null when there is no key
// window, so callers must check it.
Screen keyRoot()
{
    auto window = ui::Application::shared().keyWindow();
    return window ? window->rootViewController() : nullptr;
}

// One slide of a segmented screen: the route to build, what it is given, and the title that
// replaces the screen's own.
struct Page {
    const char* route;
    base::Json parameters;
    std::string title;
};

void presentSlides(const std::vector<Page>& pages, const Screen& vc, const std::string& title)
{
    std::vector<std::shared_ptr<ui::ViewController>> screens;
    for (const Page& page : pages) {
        auto screen = ScreenRouter::shared().make(page.route, page.parameters);
        // A route that yields no screen is left out; the remaining slides keep their order.
        if (!screen)
            continue;
        screen->setTitle(page.title);
        screens.push_back(std::move(screen));
    }
    auto slides = std::make_shared<PXSlideSegmentController>(
        PXSlideSegmentParams{.viewControllers = std::move(screens), .indicatorInsets = {0, 8, 0, 8}});
    slides->indicator()->setBackgroundColor(Tint::themeColorOrDefault());
    presentFramed(slides, vc, title);
}

long long leadingInteger(const std::string& text)
{
    return base::longLongValue(base::Json(text));
}

// The rest after `prefix` when it is at least two characters long.
std::optional<std::string> idAfter(const std::string& rest, std::string_view prefix)
{
    // The caller must have checked that the text starts with the prefix, otherwise substr may
    // throw. "/channel/42" gives "42", while "/channel/7" leaves one character and gives nothing.
    std::string id = rest.substr(prefix.size());
    if (base::utf16Length(id) < 2)
        return std::nullopt;
    return id;
}

// R percent-decoded and split at "/"; empty when it does not decode.
std::vector<std::string> decodedPieces(const std::string& rest)
{
    std::optional<std::string> decoded = base::percentDecode(rest);
    // Decoding comes before splitting, so an encoded slash separates pieces too. The leading slash
    // makes the first piece empty: "/chat/12/Ann" becomes "", "chat", "12", "Ann".
    return decoded ? base::split(*decoded, "/") : std::vector<std::string>();
}

// Unlike presentFramed, this adds no back button and sets no title, and it wraps the screen in the
// plain navigation controller.
void presentDetail(const char* route, const base::Json& parameters, const Screen& vc)
{
    auto screen = ScreenRouter::shared().make(route, parameters);
    if (screen && vc)
        vc->presentViewController(std::make_shared<ui::NavigationController>(screen), true);
}

} // namespace

KRHtmlToApp& KRHtmlToApp::sharedKRHtmlToApp()
{
    return base::Singleton<KRHtmlToApp>::instance();
}

std::string KRHtmlToApp::servicePrefix()
{
    std::string kind = QuilTools::getApp_kindNoTolvex();
    return kind.empty() ? "velmora" : kind;
}

// ---- Rules ------------------------------------------------------------------------------------

bool KRHtmlToApp::isSupPVRuleWithUrlStr(
    const std::string& url, const Screen& vc, const WebViewRef& webView, const ui::WebFrame& asking)
{
    sharedKRHtmlToApp().setVc(vc);
    // Every navigation asks: the site's base is looked up once for all the rules.
    const std::string siteBase = CommunitySite::communitySiteBase();
    // The order matters: supPV also accepts addresses under the site's base, so app links must be
    // tried before it. The first rule to return true ends the chain, and the later ones, with
    // their side effects, do not run.
    return gotoApp(url, vc, siteBase) || isNewWebOpenWithUrlStr(url, vc) || supPV(url, webView, siteBase)
        || isJsWithUrlStr(url, vc, webView, asking);
}

bool KRHtmlToApp::isGotoAppWithUrlStr(const std::string& url, const Screen& vc)
{
    return gotoApp(url, vc, CommunitySite::communitySiteBase());
}

bool KRHtmlToApp::gotoApp(const std::string& url, const Screen& vc, const std::string& siteBase)
{
    // Only the text between the first and the second "http:" is judged.
    size_t first = url.find("http:");
    if (first == std::string::npos)
        return false;
    size_t start = first + 5;
    size_t second = url.find("http:", start);
    const std::string examined
        = "http:" + url.substr(start, second == std::string::npos ? std::string::npos : second - start);

    const std::string kind = servicePrefix();
    std::string rest;
    bool found = false;
    // The list order decides, not the position in the text. With the kind "velmora", the base
    // followed by "bbs/velmora/post/42" leaves "/post/42". The "tolvex_" forms need patterns of
    // their own because the plain ones do not occur inside them.
    for (const std::string& pattern : {siteBase + "bbs/" + kind, siteBase + "app/" + kind,
             siteBase + "bbs/tolvex_" + kind, siteBase + "app/tolvex_" + kind}) {
        size_t at = examined.find(pattern);
        if (at != std::string::npos) {
            rest = examined.substr(at + pattern.size());
            found = true;
            break;
        }
    }
    if (!found)
        return false;

    if (base::startsWith(rest, "/channel/")) {
        auto id = idAfter(rest, "/channel/");
        if (id)
            toPindaoVCWithPindaoId(leadingInteger(*id), vc);
        // An id that is too short returns false, so the link is still offered to the rules after
        // this one.
        return id.has_value();
    }
    if (base::startsWith(rest, "/post/")) {
        auto id = idAfter(rest, "/post/");
        if (id)
            toPostVCWithPostId(leadingInteger(*id), vc);
        return id.has_value();
    }
    // There is no closing slash in this prefix, so anything may follow it, such as a query. The
    // same holds for the other prefixes written without one.
    if (base::startsWith(rest, "/newpost")) {
        toNewPostVCWithVC(vc);
        return true;
    }
    if (base::startsWith(rest, "/chat/")) {
        std::vector<std::string> pieces = decodedPieces(rest);
        if (pieces.size() < 4)
            return false;
        // Pieces 2 and 3 are the uid and the name. The link counts as taken even if the chat does
        // not open, for want of a login or a usable uid.
        toChatVCWithUid(pieces[2], pieces[3], vc);
        return true;
    }
    if (base::startsWith(rest, "/about")) {
        toAboutAppWithVC(vc);
        return true;
    }
    if (base::startsWith(rest, "/atme")) {
        toAtMeWithVC(vc);
        return true;
    }
    if (base::startsWith(rest, "/friends")) {
        toTalkWithVC(vc);
        return true;
    }
    if (base::startsWith(rest, "/personalpage/")) {
        auto id = idAfter(rest, "/personalpage/");
        if (id)
            toPersonageSlideVCWithUserId(*id, vc);
        return id.has_value();
    }
    if (base::startsWith(rest, "/section")) {
        toShequVCWithVC(vc);
        return true;
    }
    if (base::startsWith(rest, "/points")) {
        std::vector<std::string> pieces = decodedPieces(rest);
        if (pieces.size() < 4)
            return false;
        // "/points/3/8" hands over "3" as the currency id and "8" as its type; with fewer than
        // four pieces the link is not taken.
        toIntegraDetailVCWithVC(vc, pieces[2], pieces[3]);
        return true;
    }
    if (base::startsWith(rest, "/withdraw")) {
        // The id is whatever follows the last slash, passed on without percent-decoding:
        // "/withdraw/15" gives "15".
        presentDetail(routes::kWithdrawDetail, {{"withdraw_id", base::split(rest, "/").back()}}, vc);
        return true;
    }
    if (base::startsWith(rest, "/trade")) {
        presentDetail(routes::kTradeDetail, {{"order_sn", base::split(rest, "/").back()}}, vc);
        return true;
    }
    // The link has the app's prefix but a path that no branch knows. It is still reported as
    // taken, so no later rule sees it; the notice appears only if the screen's view is already
    // loaded.
    if (vc && vc->isViewLoaded())
        Praise::hudShowTextOnly(localized("暂不支持跳转"), vc->view());
    return true;
}

bool KRHtmlToApp::isNewWebOpenWithUrlStr(const std::string& url, const Screen& vc)
{
    constexpr std::string_view prefix = "newtab:";
    if (!base::startsWith(url, prefix))
        return false;
    size_t at = 0;
    while (std::string_view(url).substr(at).starts_with(prefix))
        at += prefix.size();
    toWebVCWithUrlStr(url.substr(at), vc);
    return true;
}

bool KRHtmlToApp::isSupPVWithUrlStr(const std::string& url, const WebViewRef& webView)
{
    return supPV(url, webView, CommunitySite::communitySiteBase());
}

bool KRHtmlToApp::supPV(const std::string& url, const WebViewRef& webView, const std::string& siteBase)
{
    // Both conditions are needed: the address must lie under the site's base and also be
    // recognised as a short link. Other addresses go on to the next rule.
    if (!base::startsWith(url, siteBase)
        || KRCoreTextRegularMatch::coreTextKindFromString(url) != KRCoreTextRegularMatch::ShortLink)
        return false;

    base::Json parameters = KRSuperPV::parametersForLink(url);
    // The web view is held until the answer has been used.
    KRSuperPV::startRequestSuperPV(parameters, [webView](const std::optional<base::Json>& answer) {
        if (!answer || !webView)
            return;
        // This stays behind the check above because signedAddress uses up the suffix; without a
        // web view to load the address, the suffix would be lost.
        const std::string address = signedAddress(*answer);
        if (!address.empty())
            webView->loadRequest({address});
    });
    // True means that the request was started, not that it succeeded. If the answer fails, the web
    // view is told to load nothing.
    return true;
}

std::string KRHtmlToApp::signedAddress(const base::Json& answer)
{
    const base::Json* pv = base::find(answer, "pv");
    // A "pv" that is missing or not a string counts as an empty address.
    std::string address = pv && pv->is_string() ? pv->get<std::string>() : std::string();
    // A refused or unusable sign-on loads nothing; the suffix waits for a usable one.
    if (address.empty())
        return address;
    KRHtmlToApp& shared = sharedKRHtmlToApp();
    address += shared.scanSuffix_;
    shared.scanSuffix_.clear();
    return address;
}

// ---- Openers ----------------------------------------------------------------------------------

void KRHtmlToApp::toPindaoVCWithPindaoId(long long pindaoId, const Screen& vc)
{
    if (!vc)
        return;
    const std::string id = std::to_string(pindaoId);
    std::optional<base::Json> record = cachedChannelRecord(id);
    // Which home screen fits depends on the cached record. Without one, the loader route is
    // presented with the id alone.
    if (!record) {
        presentRoute(routes::kChannelLoader, {{"kind_id", id}}, vc);
        return;
    }
    // Presented without presentFramed, since channelHome has already added the back button for the
    // homes that want one.
    if (auto screen = channelHome(*record, id))
        vc->presentViewController(std::make_shared<HNPNavigationController>(screen), true);
}

KRHtmlToApp::Screen KRHtmlToApp::channelHome(const base::Json& record, const std::string& pindaoId)
{
    // The record's "k_status" selects the screen, its parameters and whether it needs the back
    // button framing.
    const ChannelHome home = channelHomeForKind(base::intValue(record, "k_status"), ChannelOpener::Link);
    auto screen = ScreenRouter::shared().make(home.screen, home.parameters(pindaoId));
    if (screen && home.hidesBottomBarWithBack) {
        screen->hidesBottomBarWhenPushed = true;
        installBackButton(screen);
    }
    return screen;
}

void KRHtmlToApp::toPostVCWithPostId(long long postId, const Screen& vc)
{
    presentRoute(routes::kPost, {{"post_id", std::to_string(postId)}}, vc, localized("查看话题"));
}

void KRHtmlToApp::seePostbyPostId(const std::string& postId)
{
    Screen root = keyRoot();
    auto screen = ScreenRouter::shared().make(routes::kPost, {{"post_id", postId}});
    if (!root || !screen)
        return;
    // The title is cleared on purpose here, whereas presentFramed would treat an empty title as
    // "leave it alone".
    screen->setTitle({});
    screen->hidesBottomBarWhenPushed = true;
    installBackButton(screen);
    root->presentViewController(std::make_shared<ui::NavigationController>(screen), true);
}

void KRHtmlToApp::jumpToMsgBox()
{
    Screen root = keyRoot();
    auto screen = ScreenRouter::shared().make(routes::kMessageCentre, base::Json::object());
    if (!root || !screen)
        return;
    screen->hidesBottomBarWhenPushed = true;
    root->presentViewController(std::make_shared<HNPNavigationController>(screen), true);
}

void KRHtmlToApp::toNewPostVCWithVC(const Screen& vc)
{
    if (loginGate(vc))
        presentRoute(routes::kNewPost, {{"super_pv_jump", true}}, vc, localized("发帖"));
}

void KRHtmlToApp::toNewPostVCWithVC(
    const Screen& vc, const std::string& subTitle, const std::string& subContent)
{
    if (loginGate(vc))
        presentRoute(routes::kNewPost,
            {{"super_pv_jump", true}, {"sub_title", subTitle}, {"sub_content", subContent}}, vc,
            localized("发帖"));
}

void KRHtmlToApp::toChatVCWithUid(const std::string& uid, const std::string& name, const Screen& vc)
{
    if (!loginGate(vc))
        return;
    // The uid comes as link text, so it is turned into a number and back before it reaches the
    // route. A result of 0 opens nothing.
    const long long id = leadingInteger(uid);
    if (id == 0)
        return;
    presentRoute(routes::kChat, {{"to_uid", std::to_string(id)}, {"to_name", name}}, vc,
        joinedWords(localized("私信"), name));
}

void KRHtmlToApp::toAboutAppWithVC(const Screen& vc)
{
    presentRoute(routes::kAbout, base::Json::object(), vc);
}

void KRHtmlToApp::toAtMeWithVC(const Screen& vc)
{
    if (!loginGate(vc))
        return;
    // The stored count is dropped only after the login gate, so a visitor who is sent to the login
    // page keeps it.
    base::UserDefaults::standard().removeObject("feed_cnt");
    presentSlides({{routes::kFeed, {{"any_feed_str", "me"}}, localized("@我的动态")},
                      {routes::kFeed, {{"any_feed_str", "friend"}}, localized("朋友动态")},
                      {routes::kFeed, {{"any_feed_str", "all"}},
                          joinWords({KRAppSetting::standardSetting()->unfocusName, localized("动态")})}},
        vc, localized("动态"));
}

void KRHtmlToApp::toTalkWithVC(const Screen& vc)
{
    if (!loginGate(vc))
        return;
    presentSlides({{routes::kChatList, base::Json::object(), localized("私信")},
                      {routes::kFriends, base::Json::object(), localized("通讯录")},
                      {routes::kNearbyUsers, base::Json::object(), localized("附近的人")}},
        vc, localized("聊天"));
}

void KRHtmlToApp::toShequVCWithVC(const Screen& vc)
{
    const auto settings = KRAppSetting::standardSetting();
    // The switch picks which channel list comes first. The create page is added last, and only
    // while creating channels is not limited.
    std::vector<Page> pages{
        {PindaoKindSwitch::shared().isOpenPindaoKind() ? routes::kChannelKinds : routes::kChannelList,
            base::Json::object(), joinWords({localized("社区"), settings->pindaoName})},
        {routes::kNearHotChannels, base::Json::object(), localized("附近热点")}};
    if (!settings->isCreatePindaoLimit)
        pages.push_back(
            {routes::kCreateChannel, base::Json::object(), localized("创建") + settings->pindaoName});
    presentSlides(pages, vc, settings->pindaoName);
}

void KRHtmlToApp::toWebVCWithUrlStr(const std::string& url, const Screen& vc)
{
    if (!vc)
        return;
    // The browser is presented bare, with no navigation controller or back button from
    // presentFramed.
    auto browser = std::make_shared<KRVUIWebViewController>(
        KRVUIWebParams{.webViewUrl = url, .showBall = true, .showTitle = true});
    vc->presentViewController(browser, true);
}

void KRHtmlToApp::toPersonageSlideVCWithUserId(const std::string& userId, const Screen& vc)
{
    presentRoute(routes::kPersonalPage, {{"user_id", userId}}, vc, localized("个人主页"));
}

void KRHtmlToApp::toIntegraDetailVCWithVC(
    const Screen& vc, const std::string& currencyId, const std::string& currencyType)
{
    // The work belongs to a registered handler. With none set nothing opens, yet gotoApp still
    // reports a "/points" link as taken.
    if (auto& handler = web::LinkHandlers::shared().toIntegraDetail)
        handler(vc, currencyId, currencyType);
}

void KRHtmlToApp::toQMDetailVCWithCurrencyId(
    const std::string& currencyId, const std::string& currencyType, const Screen& vc)
{
    // This handler takes the screen last, unlike the one above, and is likewise skipped when
    // unset.
    if (auto& handler = web::LinkHandlers::shared().toQMDetail)
        handler(currencyId, currencyType, vc);
}
