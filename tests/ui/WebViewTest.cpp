/*
 * Checks a web view through its delegate, its scripts and its static page readers, with pages
 * given as strings. Loads and script completions arrive later, so a test calls settle before it
 * looks at their results. The delegate used here records every question and event in order, and
 * the tests compare whole lists, so an extra or missing call fails as well as a wrong one. Other
 * tests cover the moment the engine is made, reading damaged markup, and which view a wheel
 * movement scrolls.
 */
#include "ui/WebView.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"
#include "base/Singleton.h"
#include "support/UIDriver.h"

#include <gtest/gtest.h>

namespace {

using velmora::test::UITest;
using namespace ui;

// Records what the view asks and reports. The question is noted before the answer is given, so a
// refused address still appears in asked but brings no start or finish event.
class Hook : public WebViewDelegate {
public:
    std::vector<std::pair<std::string, WebViewNavigationType>> asked;
    std::vector<WebFrame> askingFrames;
    std::vector<std::string> events;
    // The one address to refuse; a request for any other goes ahead.
    std::string block;
    bool shouldStartLoadWithRequest(
        WebView&, const WebRequest& r, WebViewNavigationType type, const WebFrame& asking) override
    {
        asked.emplace_back(r.url, type);
        askingFrames.push_back(asking);
        // Compares the whole address, so a longer one that merely begins with the blocked one is
        // let through.
        return r.url != block;
    }
    void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(WebView& w) override { events.push_back("finish " + w.title()); }
    void didFailLoadWithError(WebView&, const std::string&) override { events.push_back("fail"); }
};

using WebViewTest = UITest;

TEST_F(WebViewTest, AsksTheHookBeforeEveryNavigation)
{
    auto web = std::make_shared<WebView>(Rect(0, 0, 375, 600));
    auto hook = std::make_shared<Hook>();
    web->setDelegate(hook);
    web->loadHTMLString("<html><head><title> First  page </title></head><body>Hi</body></html>", "app://one");
    ui.settle();
    web->followLink("app://two");
    ui.settle();
    hook->block = "app://blocked";
    web->followLink("app://blocked");
    ui.settle();
    web->goBack();
    ui.settle();
    web->reload();
    ui.settle();
    using T = WebViewNavigationType;
    // Five questions for five navigations. The refused link leaves page two on show, so going back
    // leads to page one, and the reload then asks for page one again.
    EXPECT_EQ(hook->asked,
        (std::vector<std::pair<std::string, T>>{{"app://one", T::Other}, {"app://two", T::LinkClicked},
            {"app://blocked", T::LinkClicked}, {"app://one", T::BackForward}, {"app://one", T::Reload}}));
    // Four loads, since the refused one never starts. The title has its outer spaces cut and inner
    // runs reduced to one, and going back brings the page's title again without the test supplying
    // the markup.
    EXPECT_EQ(hook->events,
        (std::vector<std::string>{"start", "finish First page", "start", "finish ", "start",
            "finish First page", "start", "finish First page"}));
    EXPECT_EQ(web->request()->url, "app://one");
    // Page two still lies ahead, because a reload does not cut the history.
    EXPECT_TRUE(web->canGoForward());
    EXPECT_EQ(web->pageText(), "Hi");
}

// A link the page follows was asked for by the page on show; the view's own loads and history steps
// by no document. A test names the frame that follows a link, which loads nothing into the page.
TEST_F(WebViewTest, TellsTheHookWhichDocumentAsked)
{
    auto web = std::make_shared<WebView>(Rect(0, 0, 375, 600));
    auto hook = std::make_shared<Hook>();
    web->setDelegate(hook);
    web->followLink("app://first");
    ui.settle();
    web->loadHTMLString("<title>One</title>", "app://one");
    ui.settle();
    web->followLink("app://two");
    ui.settle();
    const WebFrame foreign{false, "http://elsewhere.example/"};
    web->followLinkFromFrame("app://from-frame", foreign);
    ui.settle();
    web->followLinkFromFrame("app://unknown", {});
    ui.settle();
    web->goBack();
    ui.settle();
    web->reload();
    ui.settle();
    // In order: a link with no page loaded, so the asking frame has no address; a load by the view
    // itself; a link on page one; the named frame; an unknown frame; the step back and the reload.
    EXPECT_EQ(hook->askingFrames,
        (std::vector<WebFrame>{
            WebFrame{true, std::nullopt}, {}, WebFrame{true, "app://one"}, foreign, {}, {}, {}}));
    // A single step back from page two reaches page one, so the two links followed from frames
    // added nothing to the history.
    EXPECT_EQ(web->request()->url, "app://one");
    EXPECT_TRUE(web->canGoForward());
}

TEST_F(WebViewTest, AnswersTitleAndAgentAndRecordsOtherScripts)
{
    auto web = std::make_shared<WebView>();
    web->loadHTMLString("<title>Pay</title>");
    ui.settle();
    EXPECT_EQ(web->evaluateJavaScript("document.title"), "Pay");
    // The closing semicolon makes no difference to the answer.
    EXPECT_EQ(web->evaluateJavaScript("navigator.userAgent;"), WebView::kUserAgent);
    EXPECT_EQ(web->evaluateJavaScript("callback('{\"ok\":1}')"), "");
    EXPECT_EQ(web->evaluateJavaScript("window.done()"), "");
    // The title and agent questions are answered by the view and stay out of this record; other
    // scripts answer with an empty string and are kept as written.
    EXPECT_EQ(web->evaluatedScripts(), (std::vector<std::string>{"callback('{\"ok\":1}')", "window.done()"}));

    // Answers also come to a completion, later, and never to a view that is gone.
    std::vector<std::string> answers;
    auto record = [&answers](const std::string& result, const std::string& error) {
        answers.push_back(result + "|" + error);
    };
    web->evaluateJavaScript("document.title", record);
    web->evaluateJavaScript("window.done()", record);
    // The completion must not run inside the call, even when the answer is known at once.
    EXPECT_TRUE(answers.empty());
    ui.settle();
    EXPECT_EQ(answers, (std::vector<std::string>{"Pay|", "|"}));
    web->evaluateJavaScript("document.title", record);
    // The view goes before settle runs the pending completion, so the count has to stay at two.
    web.reset();
    ui.settle();
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(WebViewTest, AnswersThePageHeightWithTheHeightOfItsTextAtTheViewsWidth)
{
    const char* script
        = "javascript: Math.max(document.body.scrollHeight,document.documentElement.scrollHeight);";
    auto heightOf = [&](const std::string& html, double width) {
        auto web = std::make_shared<WebView>(Rect(0, 0, width, 40));
        web->loadHTMLString(html);
        ui.settle();
        // If the completion never came, stod would throw on this word and the test would fail,
        // instead of comparing a made-up height.
        std::string answer = "none";
        web->evaluateJavaScript(
            script, [&](const std::string& result, const std::string&) { answer = result; });
        // Must run before the return: the completion writes to a local variable, and the view has
        // to be alive to answer.
        ui.settle();
        return std::stod(answer);
    };
    const std::string page
        = "<title>T</title><p>" + std::string(40, 'x') + " " + std::string(40, 'y') + "</p>";
    const double wide = heightOf(page, 375);
    // More than 42 in all.
    EXPECT_GT(wide, 26 + 16); // the title, the margins and a line
    EXPECT_GT(heightOf(page, 120), wide); // narrower, more lines
    EXPECT_LT(heightOf("<p>x</p>", 375), wide);
    EXPECT_EQ(heightOf("", 375), 16); // the margins alone
}

TEST_F(WebViewTest, MakesItsEngineAtTheFirstPageNotForTheAgent)
{
    int made = 0;
    // A factory that cannot make its engine leaves the view on the recording one.
    setWebEngineFactory([&made](WebView&) -> std::unique_ptr<WebEngine> {
        ++made;
        return nullptr;
    });
    auto web = std::make_shared<WebView>();
    EXPECT_EQ(web->evaluateJavaScript("navigator.userAgent"), WebView::kUserAgent);
    EXPECT_EQ(web->title(), "");
    EXPECT_FALSE(web->canGoBack());
    // The agent, the title and the history can all be asked for without an engine.
    EXPECT_EQ(made, 0);
    web->loadHTMLString("<title>Here</title>");
    ui.settle();
    EXPECT_EQ(made, 1);
    // The page loads although the factory returned nothing.
    EXPECT_EQ(web->title(), "Here");

    base::resetProcessState();
    std::make_shared<WebView>()->loadHTMLString("x");
    // After the reset the factory is no longer called, so a new view's load leaves the count at
    // one.
    EXPECT_EQ(made, 1);
}

TEST_F(WebViewTest, ReadsTitleAndTextFromAnyBytes)
{
    struct Case {
        std::string html, title, text;
    };
    // Broken markup still gives an answer: an unclosed title runs to the end, and script text is
    // not shown. The last case needs explicit lengths, since a zero byte would otherwise end the
    // string: 7 bytes go in, the tag becomes a space, and 5 come out.
    const Case cases[] = {
        {"", "", ""},
        {"<TITLE>Upper</TITLE>body", "Upper", "body"},
        {"<title>never closed", "never closed", ""},
        {"<title", "", ""},
        {"<script>var a = '<b>';</script><p>shown</p>", "", "shown"},
        {std::string("a\0b<\xff>c", 7), "", std::string("a\0b c", 5)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WebView::titleOfPage(c.html), c.title);
        EXPECT_EQ(WebView::textOfPage(c.html), c.text);
    }
}

} // namespace

namespace {

TEST_F(WebViewTest, WithScrollingOffTheWheelMovesTheListAroundIt)
{
    // The fixture has a member called ui as well. Before a double colon only namespaces and types
    // are looked up, so this names the namespace, while ui.scroll below uses the member.
    auto window = std::make_shared<ui::Window>();
    auto list = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 375, 667));
    list->setContentSize({375, 2000});
    auto web = std::make_shared<ui::WebView>(ui::Rect(0, 100, 375, 200));
    web->loadHTMLString("<html><body>card</body></html>", "app://card");
    list->addSubview(web);
    window->addSubview(list);
    window->makeKeyAndVisible();
    ui.settle();

    // The point lies within the web view, which covers 100 to 300 on screen. The list stays at 0,
    // so the same point is still over the web view for the second movement.
    ui.scroll({100, 200}, 0, 50);
    EXPECT_EQ(web->contentOffset().y, 50);
    EXPECT_EQ(list->contentOffset().y, 0);

    web->scrollEnabled = false;
    ui.scroll({100, 200}, 0, 80);
    // Turning scrolling off keeps the offset already reached; the whole movement of 80 goes to the
    // list.
    EXPECT_EQ(web->contentOffset().y, 50);
    EXPECT_EQ(list->contentOffset().y, 80);
}

} // namespace
