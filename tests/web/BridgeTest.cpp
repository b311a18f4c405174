#include "LinkRouterTest.h"

#include "web/KRHtmlToApp.h"
#include "web/Routes.h"
#include "web/bridge/BridgeAnswers.h"
#include "web/bridge/BridgeCall.h"
#include "web/bridge/BridgeHandler.h"
#include "web/browser/KRVUIWebViewController.h"
#include "web/payments/PaymentHandler.h"
#include "web/site/KRSuperPVTabVC.h"

#include "core/app/KRAppSetting.h"
#include "core/location/LastPosition.h"
#include "uikit/pictures/LookPictureVC.h"

#include "base/Bundle.h"
#include "base/Text.h"
#include "gfx/Image.h"
#include "kits/KitCalls.h"
#include "kits/ProgressHUD.h"
#include "support/SettingsDocument.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/WebView.h"
#include "ui/Window.h"

#include <set>
#include <sstream>

using namespace velmora::test;
using web::BridgeAction;

namespace {

// Every later family's call, written down instead of done.
class RecordingHandler : public web::BridgeHandler {
public:
    // Entries stand in order of arrival, as the name, a space and the argument. Loops over many
    // calls must empty the list between rounds, or an earlier entry counts against the next call.
    std::vector<std::string> calls;

    // The screen and web view are left out of the entries in these overrides, so a record tells
    // what was asked and not for which page.
    void openFile(const base::Json& object, const Screen&) override { record("openFile", object); }
    // The number is the limit the dispatch worked out, not the digit in the address: choseImage?0
    // is recorded as "choseImage 9" and choseImage?1 as "choseImage 1".
    void choseImage(int maximum, const Screen&) override
    {
        calls.push_back("choseImage " + std::to_string(maximum));
    }
    void uploadImage(bool showBar, const std::string& address, const Screen&) override
    {
        calls.push_back(std::string("uploadImage ") + (showBar ? "bar " : "plain ") + address);
    }
    void ajax(const base::Json& object, const WebViewRef&) override { record("ajax", object); }
    void vlApi(const base::Json& object, const WebViewRef&) override { record("vlApi", object); }
    // Several share actions arrive through this one method, so the entry is filed under the
    // action's own name; otherwise shareToQQ and onShare with the same object could not be told
    // apart.
    void share(const std::string& action, const base::Json& object, const Screen&, const WebViewRef&) override
    {
        record(action, object);
    }
    // What arrives is the whole address as the page wrote it, scheme and head included, and the
    // expected entries repeat it in full.
    void scanQRCode(const std::string& handleCode, const Screen&) override
    {
        calls.push_back("scanQRCode " + handleCode);
    }
    void exchange(const base::Json& object, const Screen&, const WebViewRef&) override
    {
        record("exchange", object);
    }
    void pointsPay(const base::Json& object, const Screen&, const WebViewRef&) override
    {
        record("pointsPay", object);
    }

private:
    // The compact dump is compared as text, so spacing and key order count:
    // {"fname":"a.txt","fid":"7"} is expected back with fname first, as the page sent it.
    void record(const std::string& name, const base::Json& object)
    {
        calls.push_back(name + " " + object.dump());
    }
};

// Fixture with a loaded site page inside the asking screen and a recording handler in place of the
// real one. call() sends an address as the page's main document would, and effects() then tells
// what came of it and clears up for the next call.
class BridgeTest : public LinkRouterTest {
protected:
    void SetUp() override
    {
        // The base comes first: server(), site() and asking, used below, are its own.
        LinkRouterTest::SetUp();
        server().on("/site/bridge.html", [](const standin::Request&) {
            return standin::Reply::text("<title>bridge</title>", "text/html");
        });
        handler = std::make_shared<RecordingHandler>();
        KRHtmlToApp::setBridgeHandlerForTesting(handler);
        page = std::make_shared<ui::WebView>(ui::Rect{0, 0, 320, 480});
        asking->view()->addSubview(page);
        // The page has to be loaded from the site's address before a test calls the bridge, since
        // guarded actions are refused for a view that shows no page.
        page->loadRequest({site() + "bridge.html"});
        settle();
    }
    void TearDown() override
    {
        // The fixture lets go of its web view while what the base set up is still there.
        page.reset();
        LinkRouterTest::TearDown();
    }

    // Speaks for the main document of the fixture's page on the fixture's screen. Tests about
    // another screen, view or frame call isJsWithUrlStr themselves.
    bool call(const std::string& url)
    {
        return KRHtmlToApp::isJsWithUrlStr(url, asking, page, ui::WebFrame::mainFrame());
    }

    // What a call did, in one line; then everything is put back.
    std::string effects(size_t scriptsBefore)
    {
        // The parts are gathered in a fixed order: handler calls, scripts, viewer or screen,
        // dialog. A call without any of them gives an empty string, which is what the refusals
        // compare with.
        std::vector<std::string> seen = handler->calls;
        handler->calls.clear();
        // The view's script list keeps growing, so reading starts at the count taken before the
        // call. Each script is cut at its first comma: javascript:vl.success('getLocation',{...});
        // is reported as far as the closing quote of the name, which keeps changing answers out of
        // the table.
        const auto& scripts = page->evaluatedScripts();
        for (size_t i = scriptsBefore; i < scripts.size(); ++i)
            seen.push_back("eval " + scripts[i].substr(0, scripts[i].find(',')));
        // The picture viewer is looked for first and reported by its index; a routed screen is
        // reported by its route only when no viewer is presented.
        if (auto viewer = std::dynamic_pointer_cast<LookPictureVC>(asking->presentedViewController()))
            seen.push_back("viewer " + std::to_string(viewer->index()));
        else if (auto screen = routed())
            seen.push_back("open " + screen->route);
        // The dialog is taken down at once instead of waiting for its own time, or the next row
        // would report it again.
        if (auto dialog = KRHtmlToApp::textDialog()) {
            seen.push_back("dialog " + dialog->detailsLabelText());
            dialog->removeFromSuperview();
        }
        // Dismissed without animation and settled, so that the next call meets the asking screen
        // with nothing over it.
        if (asking->presentedViewController()) {
            asking->dismissViewController(false);
            settle();
        }
        return base::join(seen, "; ");
    }

    std::shared_ptr<RecordingHandler> handler;
    std::shared_ptr<ui::WebView> page;
};

// Encodes the object alone. The separator before it and the closing character after it are added
// by the callers unescaped, since the bridge reads those from the address as it stands.
std::string escaped(const std::string& json)
{
    return base::percentEncode(json);
}

// The result and the effects are separate facts. showMsg returns false and still shows its dialog,
// while previewImage with an empty urls list returns true and does nothing.
struct DispatchCase {
    std::string url;
    bool result;
    std::string effects;
};

TEST_F(BridgeTest, DispatchReadsEveryHeadAndForm)
{
    const std::string w = "vaz://wy.";
    const std::string share = R"({"title":"T","url":"http://x/"})";
    // In a framed call such as previewImage?{...}# the characters on both sides of the object are
    // dropped before parsing. With urls a, b, b and current b the first match wins, so the viewer
    // opens at 1; a current that is not in the list opens none. The frame is counted in UTF-16
    // units: 中 is one unit and comes off whole, while the emoji is two, so half of it stays before
    // the object and the call is refused. A null host, url or value is refused, but a null method
    // is passed on.
    const DispatchCase cases[] = {
        // No arguments; letters after the head change nothing, another letter case is no action.
        {w + "getLocation", true, "eval javascript:vl.success('getLocation'"},
        {w + "getLocationNow?x=1", true, "eval javascript:vl.success('getLocation'"},
        {w + "GETLOCATION", false, ""}, {"VAZ://wy.getLocation", false, ""},
        {w + "getAppSettings", true, "eval javascript:vl.success('getAppSettings'"},
        {w + "getLogin", true, "open NewLoginContoller"}, {w + "register", true, "open NewLoginContoller"},
        {w + "choseImage?0", true, "choseImage 9"}, {w + "choseImage?1", true, "choseImage 1"},
        {w + "choseImage?2", false, ""}, {w + "choseImage", false, ""}, {w + "unknownAction", false, ""},
        {"http://example.org/vaz://wy.getLocation", false, ""},
        // Framed JSON: one separator, the object, one closing character.
        {w + "previewImage?" + escaped(R"({"current":"b","urls":["a","b","b"]})") + "#", true, "viewer 1"},
        {w + "previewImage?" + escaped(R"({"current":"c","urls":["a","b"]})") + "#", true, ""},
        {w + "previewImage?" + escaped(R"({"current":"a","urls":[]})") + "#", true, ""},
        {w + "previewImage?" + escaped(R"({"current":"a","urls":["a",1]})") + "#", true, ""},
        {w + "previewImage?" + escaped(R"({"current":"a","urls":["a"]})"), false, ""}, // no closing character
        {w + "previewImage?" + escaped(R"(["a"])") + "#", false, ""},
        {w + "previewImage?" + escaped("42") + "#", false, ""},
        {w + "previewImage?" + escaped("{bad") + "#", false, ""},
        {w + "previewImage?", false, ""}, // too short for its frame
        {w + "previewImage", false, ""}, {w + "previewImage?%7B%22a%22:%zz%7D#", false, ""}, // bad escape
        {w + "previewImage?%7B%22a%22:%22%FF%22%7D#", false, ""}, // not UTF-8
        {w + "previewImage中{\"current\":\"a\",\"urls\":[\"a\"]}中", true, "viewer 0"}, // one-unit frame
        {w + "previewImage\xF0\x9F\x98\x80{\"current\":\"a\",\"urls\":[\"a\"]}#", false,
            ""}, // two-unit separator
        {w + "openFile?" + escaped(R"({"fname":"a.txt","fid":"7"})") + "#", true,
            R"(openFile {"fname":"a.txt","fid":"7"})"},
        {w + "ajax?" + escaped(R"({"url":"http://x/","method":"POST","value":{},"host":"h"})") + "#", true,
            R"(ajax {"url":"http://x/","method":"POST","value":{},"host":"h"})"},
        {w + "ajax?" + escaped(R"({"url":"http://x/"})") + "#", true, R"(ajax {"url":"http://x/"})"},
        {w + "ajax?" + escaped(R"({"url":"http://x/","host":null})") + "#", false, ""},
        {w + "ajax?" + escaped(R"({"url":null})") + "#", false, ""},
        {w + "ajax?" + escaped(R"({"method":null})") + "#", true, R"(ajax {"method":null})"},
        {w + "vlApi?" + escaped(R"({"action":"user/info","value":{"a":1}})") + "#", true,
            R"(vlApi {"action":"user/info","value":{"a":1}})"},
        {w + "vlApi?" + escaped(R"({"action":"a","value":null})") + "#", false, ""},
        {w + "shareToWechatMoments?" + escaped(share) + "#", true, "shareToWechatMoments " + share},
        {w + "shareToWechat?" + escaped(share) + "#", true, "shareToWechat " + share},
        {w + "shareToQZone?" + escaped(share) + "#", true, "shareToQZone " + share},
        {w + "shareToQQ?" + escaped(share) + "#", true, "shareToQQ " + share},
        {w + "onShare?" + escaped(share) + "#", true, "onShare " + share},
        {w + "onShare?" + escaped("[1]") + "#", false, ""},
        {w + "shareToPost?" + escaped(R"({"title":"T","text":"C"})") + "#", false,
            "open NewPostViewController"},
        // Open JSON keeps its last character.
        {w + "exchange?" + escaped(R"({"integral":5,"currency_id":"1"})"), true,
            R"(exchange {"integral":5,"currency_id":"1"})"},
        {w + "exchange?" + escaped(R"({"integral":5})") + "#", false, ""},
        {w + "pointsPay=" + escaped(R"({"integral":"5"})"), true, R"(pointsPay {"integral":"5"})"},
        {w + "pointsPay", false, ""},
        // Question marks, on the raw address.
        {w + "uploadImage?1?file:///tmp/a.jpg", true, "uploadImage bar file:///tmp/a.jpg"},
        {w + "uploadImage?0?file:///", true, "uploadImage plain file:///"},
        {w + "uploadImage?0?file://", false, ""}, {w + "uploadImage?1", false, ""},
        {w + "uploadImage?1?file:///a.jpg?x", false, ""},
        {w + "scanQRCode?1?&scan=1", true, "scanQRCode " + w + "scanQRCode?1?&scan=1"},
        {w + "scanQRCode", true, "scanQRCode " + w + "scanQRCode"},
        {w + "showMsg?hello%20there?more", false, "dialog hello%20there"}, {w + "showMsg", false, ""},
        {w + "hideShareBtn", false, ""},
        {w + "closeWindow", false, ""}, // not the web tab, no navigation controller
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.url);
        // Taken before the call, as the rows share one web view and its scripts pile up from row
        // to row.
        const size_t before = page->evaluatedScripts().size();
        logIn();
        EXPECT_EQ(call(c.url), c.result);
        // Screens and answers may still be on their way when the call returns, so the effects are
        // read after settling.
        settle();
        EXPECT_EQ(effects(before), c.effects);
    }
}

// A JSON form whose object is cut short anywhere, or holds a byte that is no UTF-8, is refused and does
// nothing: no handler call, no answer to the page, no screen, no dialog. (Any bytes at all are the
// bridge dispatch fuzz target's.)
TEST_F(BridgeTest, DamagedCallsAreRefusedAndDoNothing)
{
    const std::string w = "vaz://wy.";
    const std::string share = R"({"title":"T","url":"http://x/"})";
    // One well-formed call taken apart, so that the object can be damaged while the head and the
    // frame stay whole.
    struct Seed {
        std::string head; // with its separator
        std::string object;
        bool framed; // a closing character follows the object
    };
    // Framed objects get a closing character and open ones do not. pointsPay is written with an
    // equals sign as its separator, the others with a question mark.
    const Seed seeds[] = {
        {"previewImage?", R"({"current":"a","urls":["a"]})", true},
        {"openFile?", R"({"fname":"a.txt","fid":"7"})", true},
        {"ajax?", R"({"url":"http://x/","method":"POST"})", true},
        {"vlApi?", R"({"action":"user/info","value":{"a":1}})", true},
        {"shareToWechatMoments?", share, true},
        {"shareToWechat?", share, true},
        {"shareToQZone?", share, true},
        {"shareToQQ?", share, true},
        {"onShare?", share, true},
        {"shareToPost?", R"({"title":"T","text":"C"})", true},
        {"exchange?", R"({"integral":5,"currency_id":"1"})", false},
        {"pointsPay=", R"({"integral":"5"})", false},
    };
    logIn();
    for (const Seed& seed : seeds) {
        std::vector<std::string> damaged;
        // The cuts run from nothing up to one character short of the whole, so the undamaged
        // object is not among them. Cutting the encoded text can also leave half an escape at the
        // end, such as %2.
        const std::string whole = escaped(seed.object);
        // Cut anywhere inside the escaped object, an escape too.
        for (size_t cut = 0; cut < whole.size(); ++cut)
            damaged.push_back(whole.substr(0, cut));
        // One character of the object in place of a byte that is no UTF-8.
        for (size_t at = 0; at < seed.object.size(); ++at) {
            // 0xFF occurs nowhere in valid UTF-8, so one such byte spoils the text wherever it
            // lands, inside a string or in place of a brace. The 16 characters of {"integral":"5"}
            // give 16 spoilt copies. The byte is put in before encoding and so travels as an
            // escape.
            std::string spoilt = seed.object;
            spoilt[at] = '\xFF';
            damaged.push_back(escaped(spoilt));
        }
        for (const std::string& object : damaged) {
            // Framed calls keep their closing character even when the object is cut. The refusal
            // then comes from the damaged object and not from a missing frame.
            const std::string url = w + seed.head + object + (seed.framed ? "#" : "");
            SCOPED_TRACE(url);
            const size_t before = page->evaluatedScripts().size();
            EXPECT_FALSE(call(url));
            settle();
            EXPECT_EQ(effects(before), "");
        }
    }
}

// Stands in for a post screen that can hide its share controls. The bridge reaches it through the
// screen argument of the call, and steps keeps the order in which its two methods were used.
class SharingPage : public KRViewController, public web::BridgeShareHiding {
public:
    std::vector<std::string> steps;
    void setHideShare(bool hide) override { steps.push_back(hide ? "hide" : "show"); }
    void hideShareCell() override { steps.push_back("cell"); }
};

// A document of another origin inside a site page, or one the engine cannot name, gets nothing from any
// action: no answer, nothing sent to the service, no screen, dialog, share or bar change, and the web
// view is told the call was not handled, as for any refused call. The same calls from the site page act.
TEST_F(BridgeTest, NoActionActsForADocumentOffTheSite)
{
    logIn();
    const std::string w = "vaz://wy.";
    // One object with the fields of the several share actions, so the same text serves them all
    // and the post composer's kind of fields are there too.
    const std::string share = escaped(R"({"title":"T","text":"C","url":"http://x/","imgUrl":""})") + "#";
    const std::string buy = escaped(R"({"integral":5,"currency_id":"3","currency_type":1})");
    // A real image file, so that an upload which did start would have something to send and would
    // show.
    const std::string picture = "file://"
        + KRHtmlToApp::filePathWithImage(gfx::Image::solidColor(gfx::Color::rgb(200, 30, 30), {16, 16}));
    // Both service calls point at the local server, under paths nothing else here asks for. A
    // request that slipped out would be counted there and found by its path at the end.
    const base::Json ajax = {{"url", baseUrl() + "/probe"}, {"method", "GET"},
        {"value", base::Json::object()}, {"host", server().hostPort()}};
    const base::Json api
        = {{"action", "lbbs/frame_probe"}, {"value", base::Json::object()}, {"host", server().hostPort()}};
    // choseImage is listed with 0 and with 1 because two actions share that name, choseImageOne
    // being the second, and the coverage check below wants both.
    const std::string calls[] = {
        w + "getLocation",
        w + "previewImage?" + escaped(R"({"current":"a","urls":["a"]})") + "#",
        w + "openFile?" + escaped(R"({"fname":"a.pdf","fid":"7","fsize":"10","fmd5":"x"})") + "#",
        w + "choseImage?0",
        w + "choseImage?1",
        w + "getLogin",
        w + "register",
        w + "getAppSettings",
        w + "uploadImage?1?" + picture,
        w + "ajax?" + escaped(ajax.dump()) + "#",
        w + "vlApi?" + escaped(api.dump()) + "#",
        w + "shareToWechatMoments?" + share,
        w + "shareToQZone?" + share,
        w + "shareToQQ?" + share,
        w + "shareToWechat?" + share,
        w + "onShare?" + share,
        w + "scanQRCode?1?&scan=1",
        w + "hideTitleView",
        w + "hideShareBtn",
        w + "showTitleView",
        w + "closeWindow",
        w + "showMsg?hello",
        w + "shareToPost?" + escaped(R"({"title":"T","text":"C"})") + "#",
        w + "exchange?" + buy,
        w + "pointsPay=" + buy,
    };
    // Every action of the dispatch, each by a call it takes.
    std::set<BridgeAction> covered;
    for (const std::string& url : calls) {
        // Each address must be well formed by itself. A mistyped one would be refused for its
        // form, and the checks below would then pass without having tested the asking document.
        const web::BridgeCall call = web::parseBridgeCall(url);
        EXPECT_TRUE(call.accepted) << url;
        covered.insert(call.action);
    }
    // Walks the enumerators by number, which relies on getLocation being the first action,
    // pointsPay the last, and no gaps between them. An action added after pointsPay needs this
    // bound moved, or it goes unchecked.
    for (auto action = static_cast<uint8_t>(BridgeAction::getLocation);
         action <= static_cast<uint8_t>(BridgeAction::pointsPay); ++action)
        EXPECT_TRUE(covered.contains(static_cast<BridgeAction>(action))) << action;

    // The site page sits on a post page pushed over a list, as a page inside a post would.
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<SharingPage> post;
    // Starts from a known state: no dialog, a fresh list with a fresh post on it, and the page
    // moved into that post. The bridge's web view and address belong to a shared object and
    // outlast a call, so they are emptied here; otherwise a call that sets them again would look
    // as if it had done nothing.
    const auto build = [&] {
        if (auto dialog = KRHtmlToApp::textDialog())
            dialog->removeFromSuperview();
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<KRViewController>());
        window->setRootViewController(navigation);
        post = std::make_shared<SharingPage>();
        navigation->pushViewController(post, false);
        post->view()->addSubview(page);
        KRHtmlToApp& bridge = KRHtmlToApp::sharedKRHtmlToApp();
        bridge.setWebView(nullptr);
        bridge.setUrlStr("");
        settle();
    };
    // The title bar starts as the call would change it.
    const auto setBar = [&](const std::string& url) {
        navigation->setNavigationBarHidden(
            web::parseBridgeCall(url).action == BridgeAction::showTitleView, false);
    };
    // What any action could change, in one line.
    const auto world = [&] {
        // Settled on both sides of the wait: queued work may still start a request, and a finished
        // request may queue more work.
        settle();
        waitUntilIdle();
        settle();
        KRHtmlToApp& bridge = KRHtmlToApp::sharedKRHtmlToApp();
        std::ostringstream seen;
        seen << server().requests().size() << " requests, " << page->evaluatedScripts().size() << " answers, "
             << kits::CallLog::all().size() << " kit calls, " << handler->calls.size() << " handled, "
             << navigation->viewControllers().size() << " screens, " << post->steps.size()
             << " share steps, bar " << (navigation->isNavigationBarHidden() ? "hidden" : "shown")
             << ", bridge page " << (bridge.webView() ? "set" : "none") << ", pay address \""
             << bridge.urlStr() << "\"" << (ui::Application::shared().isTerminated() ? ", terminated" : "")
             << "; " << ui.describeScreen();
        return seen.str();
    };

    const std::string port = std::to_string(server().port());
    // The foreign address differs from the site in its host and keeps the same port. It is given
    // once as a known subframe and once without knowing which frame asked; the last entry has
    // neither a frame kind nor an address.
    const ui::WebFrame elsewhere[] = {
        {false, "http://127.0.0.2:" + port + "/ad.html"},
        {std::nullopt, "http://127.0.0.2:" + port + "/"},
        {},
    };
    // The families' own work stands behind the calls here: whatever ran would show.
    KRHtmlToApp::setBridgeHandlerForTesting(nullptr);
    build();
    for (const ui::WebFrame& frame : elsewhere) {
        for (const std::string& url : calls) {
            SCOPED_TRACE(frame.address.value_or("(unnamed)") + " " + url.substr(0, 40));
            setBar(url);
            const std::string before = world();
            EXPECT_FALSE(KRHtmlToApp::isJsWithUrlStr(url, post, page, frame));
            const std::string after = world();
            EXPECT_EQ(after, before);
            // After a failure the screens are built afresh, so one call that got through does not
            // upset the checks of the calls after it.
            if (after != before)
                build();
        }
    }
    EXPECT_TRUE(server().requests("/probe").empty());
    EXPECT_TRUE(server().requests("lbbs/frame_probe").empty());

    // The recording handler comes back for the accepted round, so the families' work is noted down
    // instead of done.
    KRHtmlToApp::setBridgeHandlerForTesting(handler);
    for (const std::string& url : calls) {
        // Built anew for every call here, because accepted calls do change things: closeWindow,
        // for one, takes the post off the stack.
        build();
        setBar(url);
        const std::string before = world();
        // The result is left unread, as it does not tell whether a call acted: hideShareBtn and
        // showMsg act and still return false.
        KRHtmlToApp::isJsWithUrlStr(url, post, page, ui::WebFrame::mainFrame());
        EXPECT_NE(world(), before) << url;
    }
}

// The screen passed with the call is the one told to hide its share entry, first the flag and then
// the cell. The call itself still returns false.
TEST_F(BridgeTest, HideShareReachesThePostPage)
{
    auto post = std::make_shared<SharingPage>();
    EXPECT_FALSE(KRHtmlToApp::isJsWithUrlStr("vaz://wy.hideShareBtn", post, page, ui::WebFrame::mainFrame()));
    EXPECT_EQ(post->steps, (std::vector<std::string>{"hide", "cell"}));
}

// A title sent as the number 2024 must reach the composer as the text "2024", and the text field
// arrives as its content.
TEST_F(BridgeTest, ShareToPostFillsTheComposer)
{
    logIn();
    EXPECT_FALSE(call("vaz://wy.shareToPost?" + escaped(R"({"title":2024,"text":"正文"})") + "#"));
    settle();
    auto screen = routed();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->parameters["sub_title"], "2024");
    EXPECT_EQ(screen->parameters["sub_content"], "正文");
}

// Three views are refused in turn: one showing a page of the same server outside the site's path,
// one that has loaded nothing, and none at all.
TEST_F(BridgeTest, SessionActionsOnlyForSitePages)
{
    const std::string calls[] = {"vaz://wy.vlApi?" + escaped(R"({"action":"a"})") + "#",
        "vaz://wy.uploadImage?1?file:///tmp/a.jpg", "vaz://wy.openFile?" + escaped(R"({"fid":"1"})") + "#"};
    server().on(
        "/elsewhere.html", [](const standin::Request&) { return standin::Reply::text("x", "text/html"); });
    auto foreign = std::make_shared<ui::WebView>();
    foreign->loadRequest({baseUrl() + "/elsewhere.html"});
    auto blank = std::make_shared<ui::WebView>();
    for (const std::string& url : calls) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(KRHtmlToApp::isJsWithUrlStr(url, asking, foreign, ui::WebFrame::mainFrame()));
        EXPECT_FALSE(KRHtmlToApp::isJsWithUrlStr(url, asking, blank, ui::WebFrame::mainFrame()));
        EXPECT_FALSE(KRHtmlToApp::isJsWithUrlStr(url, asking, nullptr, ui::WebFrame::mainFrame()));
        EXPECT_TRUE(handler->calls.empty());
        // The same address from the site page is taken, which shows that the refusals above came
        // from the view and not from the form of the call.
        EXPECT_TRUE(call(url));
        EXPECT_EQ(handler->calls.size(), 1u);
        handler->calls.clear();
    }
}

// The guarded actions act for the document that asked, whatever page the view shows: a frame of
// another origin inside a site page is refused, a site page's frame is not, and a document the engine
// cannot name is refused.
TEST_F(BridgeTest, SessionActionsFollowTheAskingDocument)
{
    const std::string w = "vaz://wy.";
    const std::string calls[] = {w + "vlApi?" + escaped(R"({"action":"a"})") + "#",
        w + "uploadImage?1?file:///tmp/a.jpg", w + "openFile?" + escaped(R"({"fid":"1"})") + "#",
        w + "exchange?" + escaped(R"({"integral":5})"), w + "pointsPay=" + escaped(R"({"integral":"5"})")};
    const std::string origin = "http://" + server().hostPort();
    // The rows below build their near misses from origin. If the site's base lay elsewhere, they
    // would be refused for another reason and prove nothing.
    ASSERT_EQ(site(), origin + "/site/");
    const std::string port = std::to_string(server().port());
    server().on(
        "/elsewhere.html", [](const standin::Request&) { return standin::Reply::text("x", "text/html"); });
    auto foreign = std::make_shared<ui::WebView>();
    foreign->loadRequest({origin + "/elsewhere.html"});
    settle();

    // A frame pairs whether it is the main one with its address, and either may be unknown. view
    // is what the screen shows, which need not be the document that asks.
    struct Case {
        const char* name;
        std::shared_ptr<ui::WebView> view;
        ui::WebFrame frame;
        bool acts;
    };
    // A bare origin passes when the engine knows no more than that, but a full address on the same
    // origin outside the site's base does not. The port is compared as a whole: with 8080, the row
    // for another port asks from 80801, which begins with the same digits. mainFrame() carries no
    // address of its own, so there the page on show decides. A missing web view is refused even
    // with a good address.
    const Case cases[] = {
        {"the site page on show", page, ui::WebFrame::mainFrame(), true},
        {"the site page by its address", page, {true, site() + "bridge.html"}, true},
        {"a frame of the site", page, {false, site() + "frame.html"}, true},
        {"the site's origin, all a referrer tells", page, {std::nullopt, origin + "/"}, true},
        {"the site's origin in capitals", page, {std::nullopt, "HTTP://" + server().hostPort() + "/"}, true},
        {"a foreign frame", page, {false, "http://127.0.0.2:" + port + "/ad.html"}, false},
        {"a foreign origin", page, {std::nullopt, "http://127.0.0.2:" + port + "/"}, false},
        {"another port of the site's host", page, {std::nullopt, "http://127.0.0.1:" + port + "1/"}, false},
        {"a host that begins like the site's", page, {std::nullopt, origin + ".evil.example/site/"}, false},
        {"a page of the site's origin off its base", page, {false, origin + "/elsewhere.html"}, false},
        {"a frame without an address", page, {false, std::nullopt}, false},
        {"a document the engine cannot name", page, {}, false},
        {"a site frame in a foreign page", foreign, {false, site() + "frame.html"}, true},
        {"the foreign page on show", foreign, ui::WebFrame::mainFrame(), false},
        {"no web view", nullptr, {true, site() + "bridge.html"}, false},
    };
    for (const Case& c : cases) {
        for (const std::string& url : calls) {
            SCOPED_TRACE(std::string(c.name) + ": " + url.substr(0, 20));
            EXPECT_EQ(KRHtmlToApp::isJsWithUrlStr(url, asking, c.view, c.frame), c.acts);
            EXPECT_EQ(handler->calls.size(), c.acts ? 1u : 0u);
            // Emptied after every call, since the count above is expected to be exactly one or
            // none.
            handler->calls.clear();
        }
    }
}

// The browser hands the bridge, and its own points-pay filter, the document that followed a link.
TEST_F(BridgeTest, TheBrowserHandsOnTheDocumentThatAsked)
{
    auto browser
        = std::make_shared<KRVUIWebViewController>(KRVUIWebParams{.webViewUrl = site() + "bridge.html"});
    asking->presentViewController(browser, false);
    settle();
    const std::string pay = "vaz://wy.pointsPay=" + escaped(R"({"integral":"5"})");
    KRHtmlToApp& shared = KRHtmlToApp::sharedKRHtmlToApp();
    // The shared bridge may still hold an address from earlier, and the check after the foreign
    // link needs it to start empty.
    shared.setUrlStr("");
    // The foreign frame goes first, so a stored address or a recorded call could have come from
    // nowhere else. The same link followed from the page itself then has to do both: store the
    // whole address and reach the handler once.
    browser->krvWebView()->followLinkFromFrame(
        pay, {false, "http://127.0.0.2:" + std::to_string(server().port()) + "/"});
    EXPECT_EQ(shared.urlStr(), "");
    EXPECT_TRUE(handler->calls.empty());
    browser->krvWebView()->followLink(pay);
    EXPECT_EQ(shared.urlStr(), pay);
    EXPECT_EQ(handler->calls.size(), 1u);
}

// The wider link router takes a bridge address too, returns true for it, and has the same answer
// sent to the page as a direct call.
TEST_F(BridgeTest, RouterHandsBridgeCallsOn)
{
    EXPECT_TRUE(
        KRHtmlToApp::isSupPVRuleWithUrlStr("vaz://wy.getLocation", asking, page, ui::WebFrame::mainFrame()));
    // An assertion that stops the test, because back() on an empty list is undefined.
    ASSERT_FALSE(page->evaluatedScripts().empty());
    EXPECT_TRUE(base::startsWith(page->evaluatedScripts().back(), "javascript:vl.success('getLocation',"));
}

TEST_F(BridgeTest, LocationBeforeAndAfterAPosition)
{
    // Relies on no position being set when the test starts: the coordinates are then zero and the
    // address empty, while accuracy and speed have the same values as with a position.
    EXPECT_EQ(KRHtmlToApp::locationAnswer(),
        (base::Json{{"accuracy", 1}, {"latitude", 0.0}, {"longitude", 0.0}, {"speed", 0}, {"address", ""}}));
    LastPosition& settings = LastPosition::shared();
    settings.latitude = 39.904211;
    settings.longitude = 116.407395;
    settings.address = "北京市";
    const base::Json answer = KRHtmlToApp::locationAnswer();
    // Compared in single precision, where neighbouring values near 116 lie about 0.0000076 apart.
    // A coordinate that has passed through a float still matches, though its last decimals may
    // differ.
    EXPECT_FLOAT_EQ(answer["latitude"].get<double>(), 39.904211f);
    EXPECT_FLOAT_EQ(answer["longitude"].get<double>(), 116.407395f);
    EXPECT_EQ(answer["address"], "北京市");
    EXPECT_EQ(answer["accuracy"], 1);
    EXPECT_EQ(answer["speed"], 0);
    ASSERT_TRUE(call("vaz://wy.getLocation"));
    // The page must get exactly the answer read above, wrapped in the success statement, with the
    // position unchanged in between.
    EXPECT_EQ(page->evaluatedScripts().back(), web::successStatement("getLocation", web::answerJson(answer)));
}

TEST_F(BridgeTest, AppSettingsWithAndWithoutThemeColour)
{
    // Without a theme colour the answer falls back to #FF6600. With one, each channel is written
    // as two upper-case hex digits, so 0x12, 0xAB, 0x3C becomes #12AB3C.
    editSetting([&](KRAppSetting& s) { s.themeColor.reset(); });
    EXPECT_EQ(KRHtmlToApp::appSettingsAnswer()["theme_colors"], "#FF6600");
    editSetting([&](KRAppSetting& s) { s.themeColor = gfx::Color::rgb(0x12, 0xAB, 0x3C); });
    const base::Json answer = KRHtmlToApp::appSettingsAnswer();
    EXPECT_EQ(answer["theme_colors"], "#12AB3C");
    EXPECT_EQ(answer["app_kind"], base::Bundle::main().infoString("app_kind"));
    EXPECT_EQ(answer["app_name"], base::Bundle::main().infoString("app_name"));
    ASSERT_TRUE(call("vaz://wy.getAppSettings"));
    EXPECT_EQ(
        page->evaluatedScripts().back(), web::successStatement("getAppSettings", web::answerJson(answer)));
}

TEST_F(BridgeTest, AnswersReachTheirWebViews)
{
    auto other = std::make_shared<ui::WebView>();
    KRHtmlToApp& bridge = KRHtmlToApp::sharedKRHtmlToApp();
    ASSERT_TRUE(call("vaz://wy.choseImage?0")); // the picker's answers go to the asking page
    EXPECT_EQ(bridge.webView(), page);
    // handleSuccess takes no view and answers the page remembered from the last choseImage.
    // handleSuccess2 and handleFail are given theirs, so an answer for another view does not land
    // in the page.
    bridge.handleSuccess("choseImage", "[]");
    EXPECT_EQ(page->evaluatedScripts().back(), "javascript:vl.success('choseImage',[]);");
    bridge.handleSuccess2("ajaxKey", "{}", other);
    EXPECT_EQ(other->evaluatedScripts().back(), "javascript:vl.success('ajaxKey',{});");
    // The detail is put in as it comes, so an empty one leaves nothing between the comma and the
    // bracket.
    bridge.handleFail("http://x/", "", other);
    EXPECT_EQ(other->evaluatedScripts().back(), "javascript:vl.fail('http://x/',);");
    // The page has gone: the answer goes nowhere.
    page->removeFromSuperview();
    // With its parent and the fixture both letting go, the view is destroyed, which shows that the
    // bridge does not keep it alive. The answer after that has to pass without a view to go to.
    page.reset();
    EXPECT_EQ(bridge.webView(), nullptr);
    bridge.handleSuccess("choseImage", "[]");
}

// The screen passed with the call decides which navigation controller is changed; the page is not
// inside it here. The three calls act and still return false.
TEST_F(BridgeTest, TitleBarAndPop)
{
    auto root = std::make_shared<KRViewController>();
    auto navigation = std::make_shared<ui::NavigationController>(root);
    window->setRootViewController(navigation);
    auto pushed = std::make_shared<KRViewController>();
    navigation->pushViewController(pushed, false);
    settle();
    EXPECT_FALSE(
        KRHtmlToApp::isJsWithUrlStr("vaz://wy.hideTitleView", pushed, page, ui::WebFrame::mainFrame()));
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_FALSE(
        KRHtmlToApp::isJsWithUrlStr("vaz://wy.showTitleView", pushed, page, ui::WebFrame::mainFrame()));
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    // A pushed page goes back one screen.
    EXPECT_FALSE(
        KRHtmlToApp::isJsWithUrlStr("vaz://wy.closeWindow", pushed, page, ui::WebFrame::mainFrame()));
    settle();
    EXPECT_EQ(navigation->topViewController(), root);
    // No dialog and no ending of the client: asking twice before leaving belongs to the web tab,
    // not to a pushed page.
    EXPECT_EQ(KRHtmlToApp::textDialog(), nullptr);
    EXPECT_FALSE(ui::Application::shared().isTerminated());
}

// The first dialog opens at 0 s and the second at 1 s. At 2.05 s the first has left and the second
// is still the current one; at 3.05 s the second has left too and the reference is empty. The text
// is shown as it stands in the address, escapes included.
TEST_F(BridgeTest, TextDialogLastsTwoSeconds)
{
    EXPECT_FALSE(call("vaz://wy.showMsg?a%20b"));
    auto dialog = KRHtmlToApp::textDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->superview().get(), page.get());
    EXPECT_EQ(dialog->detailsLabelText(), "a%20b");
    EXPECT_EQ(dialog->mode(), kits::ProgressHUD::Mode::CustomView);
    EXPECT_FALSE(dialog->isUserInteractionEnabled());
    EXPECT_EQ(dialog->labelFont().pointSize(), 13);
    advance(1.0);
    // A second dialog takes over the reference; the first still leaves at its own time.
    EXPECT_FALSE(call("vaz://wy.showMsg?second"));
    auto second = KRHtmlToApp::textDialog();
    advance(1.05);
    EXPECT_EQ(dialog->superview(), nullptr);
    EXPECT_EQ(KRHtmlToApp::textDialog(), second);
    advance(1.0);
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_EQ(KRHtmlToApp::textDialog(), nullptr);
}

// The dialog doubles as the memory of the first press: a second closeWindow ends the client only
// while it is still up. Here the first dialog runs out after 2.1 s, so the next press just shows a
// new one, and the press 1.5 s after that starts the exit.
TEST_F(BridgeTest, CloseWindowTwiceOnTheWebTabEndsTheClient)
{
    auto tab = std::make_shared<KRSuperPVTabVC>(site() + "bridge.html");
    auto navigation = std::make_shared<ui::NavigationController>(tab);
    window->setRootViewController(navigation);
    settle();
    auto tabPage = tab->webView();
    EXPECT_FALSE(
        KRHtmlToApp::isJsWithUrlStr("vaz://wy.closeWindow", tab, tabPage, ui::WebFrame::mainFrame()));
    auto dialog = KRHtmlToApp::textDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->detailsLabelText(), "再按一次退出");
    EXPECT_EQ(navigation->topViewController(), tab); // the tab stays
    // After the dialog has gone, a press starts over.
    advance(2.1);
    EXPECT_FALSE(
        KRHtmlToApp::isJsWithUrlStr("vaz://wy.closeWindow", tab, tabPage, ui::WebFrame::mainFrame()));
    EXPECT_NE(KRHtmlToApp::textDialog(), nullptr);
    advance(1.5);
    EXPECT_FALSE(
        KRHtmlToApp::isJsWithUrlStr("vaz://wy.closeWindow", tab, tabPage, ui::WebFrame::mainFrame()));
    EXPECT_FALSE(ui::Application::shared().isTerminated());
    // The window has its final size as soon as the press is handled, while the client ends with
    // the animation, between 0.45 s and 0.55 s later.
    EXPECT_EQ(window->bounds().size.width, 0); // flipped away
    advance(0.45);
    EXPECT_FALSE(ui::Application::shared().isTerminated());
    advance(0.1);
    EXPECT_TRUE(ui::Application::shared().isTerminated());
}

// The animation is known by its name, so another one that finished normally must not end the
// client.
TEST_F(BridgeTest, OnlyTheExitAnimationTerminates)
{
    KRHtmlToApp::animationFinished("somethingElse", true, nullptr);
    EXPECT_FALSE(ui::Application::shared().isTerminated());
}

// ---- Answer statements ----

TEST(BridgeAnswers, StatementsAsWritten)
{
    // The JSON goes in untouched, line breaks included. The share statements put the action in
    // double quotes and the others in single quotes, and the texts are compared to the letter.
    EXPECT_EQ(web::successStatement("getLocation", "{\n  \"a\" : 1\n}"),
        "javascript:vl.success('getLocation',{\n  \"a\" : 1\n});");
    EXPECT_EQ(web::failStatement("http://h/a?b=1", ""), "javascript:vl.fail('http://h/a?b=1',);");
    EXPECT_EQ(web::shareSuccessStatement("shareToQQ"), "javascript:vl.success(\"shareToQQ\",'success');");
    EXPECT_EQ(web::shareCancelStatement("onShare"), "javascript:vl.cancel(\"onShare\",'cancel');");
    EXPECT_EQ(web::scanResultStatement("http://q/1"),
        "javascript:vl.success('scanQRCode',{'resultStr':\"http://q/1\"});");
}

TEST(BridgeAnswers, HostileTextsStayInsideTheirLiteral)
{
    // body is what may stand between the quotes of a script literal for the given text.
    struct Case {
        std::string text;
        std::string body;
    };
    // The text with a NUL needs its length of 8 given, or the string would end after "nul". In the
    // one with bad bytes, 0xFF and the unfinished 0xC3 are each replaced, and the quote after them
    // is kept and escaped, not swallowed as part of a character.
    const Case cases[] = {
        {"a'b\"c\\d", "a\\'b\\\"c\\\\d"},
        {"x');alert(1);//", "x\\');alert(1);//"},
        {"line\nbreak\rback", "line\\nbreak\\rback"},
        {"\xE2\x80\xA8sep\xE2\x80\xA9", "\\u2028sep\\u2029"},
        {"</script><script>x()</script>", "<\\/script><script>x()<\\/script>"},
        {std::string("nul\0tab\t", 8), "nul\\u0000tab\\u0009"},
        {"bad\xFF\xC3'", "bad\\ufffd\\ufffd\\'"},
        {"中文 ok", "中文 ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(web::javaScriptStringBody(c.text), c.body);
        // The same body goes into double quotes here and into single quotes elsewhere, which is
        // why both kinds of quote are escaped.
        EXPECT_EQ(web::shareSuccessStatement(c.text), "javascript:vl.success(\"" + c.body + "\",'success');");
        EXPECT_EQ(web::scanResultStatement(c.text),
            "javascript:vl.success('scanQRCode',{'resultStr':\"" + c.body + "\"});");
    }
}

TEST(BridgeAnswers, JsonTextsComeFromTheSerializer)
{
    const base::Json value = {{"k", "it's \"q\" </script>\xE2\x80\xA8"}};
    const std::string text = web::answerJson(value);
    // The line separator is legal inside a JSON string, but older script engines end a line there,
    // so it must not appear raw in the answer.
    EXPECT_EQ(text.find("\xE2\x80\xA8"), std::string::npos);
    EXPECT_EQ(base::parseJson(text), value); // the escape reads back as the separator
    // NaN has no form in JSON. The member is left out, giving an empty object, and is not written
    // as null.
    EXPECT_EQ(web::answerJson(base::Json{{"n", std::nan("")}}), "{}");
}

TEST(BridgeCall, ActionNamesAndTheirOrder)
{
    // shareToWechat is the beginning of shareToWechatMoments, and heads are matched by their
    // beginning. The longer name therefore has to win, or this call would share to the wrong
    // place.
    EXPECT_EQ(
        web::parseBridgeCall("vaz://wy.shareToWechatMoments?{}#").action, BridgeAction::shareToWechatMoments);
    // Two enumerators do not carry the page's word: choseImageOne shares its name with choseImage,
    // and register is a C++ keyword. None has an empty name.
    EXPECT_EQ(web::bridgeActionName(BridgeAction::choseImageOne), "choseImage");
    EXPECT_EQ(web::bridgeActionName(BridgeAction::registerMember), "register");
    EXPECT_EQ(web::bridgeActionName(BridgeAction::shareToQZone), "shareToQZone");
    EXPECT_EQ(web::bridgeActionName(BridgeAction::None), "");
}

// Built on the plain test base, as setting and reading the handlers needs no page, server or
// screen.
class HandlerSlots : public VelmoraTest { };

// A handler a test (or the wallet) set is process state: a restart puts the defaults back.
TEST_F(HandlerSlots, AProcessRestartPutsTheDefaultsBack)
{
    auto bridge = std::make_shared<web::BridgeHandler>();
    auto payment = std::make_shared<web::PaymentHandler>();
    KRHtmlToApp::setBridgeHandlerForTesting(bridge);
    KRHtmlToApp::setPaymentHandler(payment);
    EXPECT_EQ(&KRHtmlToApp::bridgeHandler(), bridge.get());
    EXPECT_EQ(&KRHtmlToApp::paymentHandler(), payment.get());
    restartProcess();
    // The local pointers keep both old handlers alive over the restart, so a new default cannot
    // land on an old address and the comparison stays meaningful.
    EXPECT_NE(&KRHtmlToApp::bridgeHandler(), bridge.get());
    EXPECT_NE(&KRHtmlToApp::paymentHandler(), payment.get());
}

} // namespace
