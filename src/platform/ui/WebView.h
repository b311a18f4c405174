#pragma once

#include "ui/TextInput.h"
#include "ui/View.h"
#include "ui/WebEngine.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class WebView;

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

struct WebRequest {
    std::string url;
    std::string method = "GET";
    bool operator==(const WebRequest&) const = default;
};

// The document that asked for a navigation, as far as the engine can tell: the page on show or a
// frame inside it, which may come from anywhere.
struct WebFrame {
    // The view's own page (true) or a frame inside it (false); unset when the engine cannot tell.
    std::optional<bool> main;
    // The document's address, or only its origin ("http://host:port/") when the engine knows no more;
    // unset when it cannot tell (a page may withhold it).
    std::optional<std::string> address;

    // The view's own page, whose address is the view's request.
    static WebFrame mainFrame() { return {true, std::nullopt}; }
    bool operator==(const WebFrame&) const = default;
};

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Asked before every navigation; `asking` is the document that started it (nobody in particular
    // for the view's own loads, reloads and history steps).
    virtual bool shouldStartLoadWithRequest(
        WebView&, const WebRequest&, WebViewNavigationType, const WebFrame& /*asking*/)
    {
        return true;
    }
    virtual void webViewDidStartLoad(WebView&) { }
    virtual void webViewDidFinishLoad(WebView&) { }
    virtual void didFailLoadWithError(WebView&, const std::string& /*error*/) { }
    // The page moved under the view's scroll input: contentOffset() changed.
    virtual void webViewDidScroll(WebView&) { }
};

// A view showing web pages. Its engine (ui/WebEngine.h) is made at the first call that needs one: the
// recording engine (navigation kept, pages fetched as text, scripts recorded) unless the app installed
// the real one. The delegate is asked before every navigation, then told of the start and the end.
class WebView : public View, public TextInput {
public:
    // The engine's own default agent; start-up reads it without making an engine.
    static constexpr const char* kUserAgent = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, "
                                              "like Gecko) Version/60.5 Safari/605.1.15";

    explicit WebView(Rect frame = {});
    ~WebView() override;

    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void loadRequest(const WebRequest& request);
    void loadHTMLString(const std::string& html, const std::string& baseURL = {});
    // A link on the page is followed (as a tap on it would).
    void followLink(const std::string& url);
    // Tests of the recording engine: a link followed by the document `frame` describes, as a frame
    // inside the page would. A real engine learns who asked from the page itself and ignores this.
    void followLinkFromFrame(const std::string& url, const WebFrame& frame);
    void reload();
    void stopLoading();
    void goBack();
    void goForward();
    bool canGoBack() const;
    bool canGoForward() const;
    bool isLoading() const;
    // Loaded and drawn as it stands (also when nothing was ever loaded).
    bool isSettled() const;
    // The request on show (or loading); empty when nothing was loaded.
    std::optional<WebRequest> request() const;

    // "document.title" and "navigator.userAgent" are answered at once (and to `completion`); any other
    // script runs in the page and answers only to `completion`, later on the main loop, never after
    // the view is gone.
    std::string evaluateJavaScript(const std::string& script, ScriptCompletion completion = {});
    const std::vector<std::string>& evaluatedScripts() const;
    const std::string& title() const;
    const std::string& pageText() const;
    bool scalesPageToFit = false;

    void drawRect(gfx::Painter& painter, const Rect& rect) override;
    void boundsSizeChanged(Size oldSize) override;

    // Input for the page: touches are the mouse, the wheel scrolls it, typed text goes to its focus.
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;
    bool canBecomeFirstResponder() const override;
    void scrollByWheel(Point at, double dx, double dy);
    // How far the page is scrolled from its top, as the view's scroll input moved it (the engine keeps
    // the page's own position). A page that bounces is pulled past its top for a moment and springs
    // back; one that does not stops at the top.
    Point contentOffset() const { return offset_; }
    bool bounces = true;
    // The page's scroll bars; hidden, the page still scrolls.
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool shows);
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool shows);
    // Off: the wheel never moves the page and goes on to the views around it (a page shown whole
    // inside a scrolling list).
    bool scrollEnabled = true;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void keyPressed(Key key) override;

    // The title of an HTML page and its text without tags; any bytes are accepted.
    static std::string titleOfPage(const std::string& html);
    static std::string textOfPage(const std::string& html);

private:
    WebEngine& engine();

    std::weak_ptr<WebViewDelegate> delegate_;
    std::unique_ptr<WebEngine> engine_;
    Point offset_;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
};

} // namespace ui
