// The sample community's bridge page in the in-app browser on the real engine: its calls reach the
// link router and the answers reach the page's own functions. Needs a display (support/Display.h).
#include "support/Display.h"
#include "support/ServiceTest.h"
#include "support/SettingsDocument.h"

#include "core/app/CommunitySite.h"
#include "core/app/KRAppSetting.h"
#include "core/location/LastPosition.h"
#include "web/KRHtmlToApp.h"
#include "web/bridge/BridgeHandler.h"
#include "web/browser/KRVUIWebViewController.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "base/JsonValue.h"
#include "gfx/Image.h"
#include "ui/GtkWebEngine.h"
#include "ui/WebView.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

using velmora::test::editSetting;

// Page requests that fail at once, keyed by their "url", as a request to an unusable address does.
class FailingRequests : public web::BridgeHandler {
public:
    void ajax(const base::Json& object, const WebViewRef& webView) override
    {
        KRHtmlToApp::sharedKRHtmlToApp().handleFail(base::stringOr(object, "url", ""), "", webView);
    }
};

class BridgePageTest : public velmora::test::ServiceTest {
protected:
    void SetUp() override
    {
        VELMORA_REQUIRE_DISPLAY();
        ServiceTest::SetUp();
        server().loadSample(base::Bundle::main().folder() + "/sample");
        ui::setWebEngineFactory(ui::gtkWebEngineFactory({}));
        KRHtmlToApp::setBridgeHandlerForTesting(std::make_shared<FailingRequests>());
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        browser.reset();
        window.reset();
        ui::setWebEngineFactory(nullptr);
        ServiceTest::TearDown();
    }

    // Opens the page in a browser and waits until it has recorded `answers` answers.
    void open(size_t answers)
    {
        browser = std::make_shared<KRVUIWebViewController>(
            KRVUIWebParams{.webViewUrl = CommunitySite::communitySiteBase() + "bridge.html"});
        window->setRootViewController(browser);
        ASSERT_TRUE(pumpUntil([&] { return recorded().size() >= answers; }));
    }

    // The script's answer, or "error: …".
    std::string run(const std::string& script)
    {
        std::optional<std::string> out;
        browser->krvWebView()->evaluateJavaScript(
            script, [&out](const std::string& result, const std::string& error) {
                out = error.empty() ? result : "error: " + error;
            });
        pumpUntil([&] { return out.has_value(); });
        return out.value_or("(no answer)");
    }

    // What the page's vl.success / fail / cancel recorded, oldest first.
    base::Json recorded()
    {
        if (!browser || !browser->krvWebView())
            return base::Json::array();
        std::optional<base::Json> list = base::parseJson(run("JSON.stringify(window.vlAnswers || [])"));
        return list && list->is_array() ? *list : base::Json::array();
    }

    static const base::Json* answerFor(
        const base::Json& list, const std::string& kind, const std::string& key)
    {
        for (const base::Json& answer : list)
            if (base::stringOr(answer, "kind", "") == kind && base::stringOr(answer, "key", "") == key)
                return &answer;
        return nullptr;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<KRVUIWebViewController> browser;
};

TEST_F(BridgePageTest, ThePageRecordsTheSettingsAndThePositionItAsksForOnLoad)
{
    editSetting([&](KRAppSetting& s) { s.themeColor = gfx::Color::rgb(0x33, 0x66, 0x99); });
    LastPosition::shared().latitude = 31.25;
    LastPosition::shared().longitude = 121.5;
    LastPosition::shared().address = "上海市 \"外滩\" '1号'";

    open(2);
    const base::Json list = recorded();
    ASSERT_EQ(list.size(), 2u) << list.dump();

    const base::Json* app = answerFor(list, "success", "getAppSettings");
    ASSERT_TRUE(app) << list.dump();
    const base::Json& appValue = (*app)["value"];
    EXPECT_EQ(base::stringOr(appValue, "theme_colors", ""), "#336699");
    EXPECT_EQ(base::stringOr(appValue, "app_kind", "?"), base::Bundle::main().infoString("app_kind"));
    EXPECT_EQ(base::stringOr(appValue, "app_name", "?"), base::Bundle::main().infoString("app_name"));

    const base::Json* place = answerFor(list, "success", "getLocation");
    ASSERT_TRUE(place) << list.dump();
    const base::Json& where = (*place)["value"];
    EXPECT_EQ(where,
        (base::Json{{"accuracy", 1}, {"latitude", 31.25}, {"longitude", 121.5}, {"speed", 0},
            {"address", "上海市 \"外滩\" '1号'"}}));

    // Asked again from a button, the position is answered anew and listed first.
    run("document.getElementById('location').click()");
    ASSERT_TRUE(pumpUntil([&] { return recorded().size() == 3; }));
    EXPECT_EQ(base::stringOr(recorded()[2], "key", ""), "getLocation");
    EXPECT_EQ(run("document.querySelector('#answers li .key').textContent"), "getLocation");
}

TEST_F(BridgePageTest, AnswerKeysThatWouldEndTheStatementArriveAsTheyWereSent)
{
    open(2);
    const std::string keys[] = {
        "x');window.broke=1;//",
        "x\");window.broke=1;//",
        "</script><script>window.broke=1</script>",
        "a\\');window.broke=1;('",
        "line\nbreak\u2028sep\u2029x');window.broke=1;//",
    };
    base::Json sent = base::Json::array();
    for (const std::string& key : keys)
        sent.push_back(key);
    // Each key asked as a page request's address; every request fails and answers with the key.
    run("(" + sent.dump()
        + ").forEach(function (key) { callWith('ajax', {url: key, value: {}, host: 'h'}); })");
    // A statement that broke out would set the marker and record nothing.
    pumpUntil(
        [&] { return recorded().size() == 2 + std::size(keys) || run("typeof window.broke") != "undefined"; },
        20);
    EXPECT_EQ(run("typeof window.broke"), "undefined");

    const base::Json list = recorded();
    for (const std::string& key : keys) {
        const base::Json* failed = answerFor(list, "fail", key);
        ASSERT_TRUE(failed) << key << " in " << list.dump();
        EXPECT_TRUE((*failed)["value"].is_null()) << key;
    }
}

// A page of another origin (the same host, another port) inside the community page: none of its calls
// acts, whether it navigates itself or frames of its own: nothing is sent, nothing answered; the
// community page's own calls still go out.
TEST_F(BridgePageTest, AFrameOfAnotherOriginGetsNothingFromTheClient)
{
    const std::string picture = "file://"
        + KRHtmlToApp::filePathWithImage(gfx::Image::solidColor(gfx::Color::rgb(200, 30, 30), {16, 16}));
    const std::string site = CommunitySite::communitySiteBase();
    const std::string probe = site.substr(0, site.find('/', site.find("://") + 3)) + "/frame_ajax";
    const std::string calls
        = "callWith('vlApi', {action: 'lbbs/frame_probe', value: {}, host: location.host});"
          "callWith('ajax', {url: '"
        + probe
        + "', method: 'GET', value: {}, host: location.host});"
          "callWith('openFile', {fid: '7', fname: 'a.pdf'});"
          "call('vaz://wy.uploadImage?0?"
        + picture
        + "');"
          "var buy = encodeURIComponent(JSON.stringify({integral: '5', currency_id: '3', currency_type: 1}));"
          "call('vaz://wy.exchange?' + buy);"
          "call('vaz://wy.pointsPay?' + buy);";
    standin::Server other;
    ASSERT_TRUE(other.start("127.0.0.1", 0));
    const std::string ad
        = "<title>ad</title><body><script>"
          "function call(a) { var f = document.createElement('iframe'); f.src = a;"
          " document.body.appendChild(f); }"
          "function callWith(action, o) {"
          " call('vaz://wy.' + action + '?' + encodeURIComponent(JSON.stringify(o)) + '#'); }"
        + calls
        + "call('vaz://wy.getLocation'); call('vaz://wy.getAppSettings');"
          "location.href = 'vaz://wy.vlApi?' + encodeURIComponent(JSON.stringify("
          "{action: 'lbbs/frame_probe', value: {}, host: location.host})) + '#';"
          // The community page asks for its position once everything before it was decided.
          "setTimeout(function () { parent.postMessage('ad-done', '*'); }, 0);"
          "</script></body>";
    other.on("/ad.html", [ad](const standin::Request&) { return standin::Reply::text(ad, "text/html"); });
    const std::string adAddress = "http://" + other.hostPort() + "/ad.html";
    ASSERT_NE(adAddress.substr(0, adAddress.find("/ad.html")) + "/", site);

    open(2);
    run("window.addEventListener('message', function (e) {"
        " if (e.data === 'ad-done') call('vaz://wy.getLocation'); });"
        "var ad = document.createElement('iframe'); ad.src = '"
        + adAddress + "'; document.body.appendChild(ad);");
    const auto positions = [this] {
        const base::Json list = recorded();
        return std::count_if(list.begin(), list.end(),
            [](const base::Json& answer) { return base::stringOr(answer, "key", "") == "getLocation"; });
    };
    ASSERT_TRUE(pumpUntil([&] { return positions() == 2; })) << recorded().dump();
    EXPECT_EQ(other.requests("/ad.html").size(), 1u);
    waitUntilIdle();
    // The page's own two answers at load and the position it asked for: none for the frame.
    EXPECT_EQ(recorded().size(), 3u) << recorded().dump();

    const auto sent = [this] {
        return std::vector<size_t>{server().requests("lbbs/frame_probe").size(),
            server().requests("upload/get_signa").size(), server().requests("comm/comm_up_img").size(),
            server().requests("/wallet/user/account_info").size()};
    };
    EXPECT_EQ(sent(), std::vector<size_t>(4, 0));

    // The community page's own calls, the same ones (this fixture's page requests fail at once).
    run(calls);
    const std::vector<size_t> own = {1, 1, 1, 2};
    ASSERT_TRUE(pumpUntil(
        [&] {
            const std::vector<size_t> now = sent();
            return std::equal(own.begin(), own.end(), now.begin(), std::less_equal<>());
        },
        20));
    ASSERT_TRUE(pumpUntil([&] { return answerFor(recorded(), "fail", probe); }));
    waitUntilIdle();
    EXPECT_EQ(sent(), own);
}

} // namespace
