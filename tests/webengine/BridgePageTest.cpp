// The sample community's bridge page in the in-app browser on the real engine: its calls reach the
// link router and the answers reach the page's own functions. Needs a display; skipped without.
#include "support/ServiceTest.h"

#include "core/app/KRAppSetting.h"
#include "web/BridgeHandler.h"
#include "web/KRHtmlToApp.h"
#include "web/KRVUIWebViewController.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "base/JsonValue.h"
#include "ui/GtkWebEngine.h"
#include "ui/WebView.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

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
        auto set = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
        if (!set("DISPLAY") && !set("WAYLAND_DISPLAY"))
            GTEST_SKIP() << "no display";
        ServiceTest::SetUp();
        server().loadSample(base::Bundle::main().folder() + "/sample");
        ui::setWebEngineFactory(ui::gtkWebEngineFactory({}));
        KRHtmlToApp::setBridgeHandler(std::make_shared<FailingRequests>());
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        browser.reset();
        window.reset();
        KRHtmlToApp::setBridgeHandler(nullptr);
        ui::setWebEngineFactory(nullptr);
        ServiceTest::TearDown();
    }

    // Opens the page in a browser and waits until it has recorded `answers` answers.
    void open(size_t answers)
    {
        browser = std::make_shared<KRVUIWebViewController>();
        browser->setWebViewUrl(KRAppSetting::communitySiteBase() + "bridge.html");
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

    static const base::Json* answerFor(const base::Json& list, const std::string& kind, const std::string& key)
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
    KRAppSetting& settings = KRAppSetting::standardSetting();
    settings.themeColor = gfx::Color::rgb(0x33, 0x66, 0x99);
    settings.latitude = 31.25;
    settings.longitude = 121.5;
    settings.address = "上海市 \"外滩\" '1号'";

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
    EXPECT_EQ(where, (base::Json{{"accuracy", 1}, {"latitude", 31.25}, {"longitude", 121.5}, {"speed", 0},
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
    run("(" + sent.dump() + ").forEach(function (key) { callWith('ajax', {url: key, value: {}, host: 'h'}); })");
    // A statement that broke out would set the marker and record nothing.
    pumpUntil([&] { return recorded().size() == 2 + std::size(keys) || run("typeof window.broke") != "undefined"; },
        20);
    EXPECT_EQ(run("typeof window.broke"), "undefined");

    const base::Json list = recorded();
    for (const std::string& key : keys) {
        const base::Json* failed = answerFor(list, "fail", key);
        ASSERT_TRUE(failed) << key << " in " << list.dump();
        EXPECT_TRUE((*failed)["value"].is_null()) << key;
    }
}

} // namespace
