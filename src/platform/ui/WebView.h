#pragma once

#include "ui/View.h"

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

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool shouldStartLoadWithRequest(WebView&, const WebRequest&, WebViewNavigationType)
    {
        return true;
    }
    virtual void webViewDidStartLoad(WebView&) { }
    virtual void webViewDidFinishLoad(WebView&) { }
    virtual void didFailLoadWithError(WebView&, const std::string& /*error*/) { }
};

// A web view without an engine: it keeps the navigation (the delegate is asked before every one, then
// told of the start and the end), fetches web addresses through the HTTP client as text and shows the
// page's title and text. Scripts are not run: "document.title" and "navigator.userAgent" are answered,
// every other script is recorded so a test can read what a page was told.
class WebView : public View {
public:
    static constexpr const char* kUserAgent = "Mozilla/5.0 (Linux) Velmora";

    explicit WebView(Rect frame = {});

    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }
    void loadRequest(const WebRequest& request);
    void loadHTMLString(const std::string& html, const std::string& baseURL = {});
    // A link on the page is followed (as a tap on it would).
    void followLink(const std::string& url);
    void reload();
    void stopLoading();
    void goBack();
    void goForward();
    bool canGoBack() const { return index_ > 0; }
    bool canGoForward() const { return index_ + 1 < history_.size(); }
    bool isLoading() const { return loading_; }
    // The request on show (or loading); empty when nothing was loaded.
    std::optional<WebRequest> request() const;

    std::string evaluateJavaScript(const std::string& script);
    const std::vector<std::string>& evaluatedScripts() const { return scripts_; }
    const std::string& title() const { return title_; }
    const std::string& pageText() const { return text_; }
    bool scalesPageToFit = false;

    void drawRect(gfx::Painter& painter, const Rect& rect) override;

    // The title of an HTML page and its text without tags; any bytes are accepted.
    static std::string titleOfPage(const std::string& html);
    static std::string textOfPage(const std::string& html);

private:
    struct Entry {
        WebRequest request;
        std::optional<std::string> html;
    };
    bool navigate(Entry entry, WebViewNavigationType type, std::optional<size_t> historyIndex);
    void show(const std::string& html);

    std::weak_ptr<WebViewDelegate> delegate_;
    std::vector<Entry> history_;
    size_t index_ = 0;
    bool loading_ = false;
    unsigned generation_ = 0;
    std::string title_;
    std::string text_;
    std::vector<std::string> scripts_;
};

} // namespace ui
