#pragma once

#include "ui/WebEngine.h"
#include "ui/WebView.h"

namespace ui {

// The engine without pages: it keeps the navigation (the delegate is asked before every one, then
// told of the start and the end; a followed link was asked for by the page on show, unless a test
// names another frame), fetches web addresses through the HTTP client as text and shows the
// page's title and text. Scripts are not run but recorded, so a test can read what a page was told;
// only the page-height script is answered, with the height of the text shown.
class RecordingWebEngine : public WebEngine {
public:
    explicit RecordingWebEngine(WebView& view)
        : view_(view)
    {
    }

    void load(const WebRequest& request) override;
    void loadHTML(const std::string& html, const std::string& baseURL) override;
    void followLink(const std::string& url) override;
    void reload() override;
    void stop() override;
    void goBack() override;
    void goForward() override;
    bool canGoBack() const override { return index_ > 0; }
    bool canGoForward() const override { return index_ + 1 < history_.size(); }
    bool isLoading() const override { return loading_; }
    std::optional<WebRequest> request() const override;
    const std::string& title() const override { return title_; }
    std::string userAgent() const override { return WebView::kUserAgent; }
    void evaluate(const std::string& script, ScriptCompletion completion) override;
    void draw(gfx::Painter& painter, const gfx::Rect& bounds) override;

    const std::vector<std::string>& evaluatedScripts() const override { return scripts_; }
    const std::string& pageText() const override { return text_; }
    void followLinkFromFrame(const std::string& url, const WebFrame& frame) override;

private:
    struct Entry {
        WebRequest request;
        std::optional<std::string> html;
    };
    bool navigate(
        Entry entry, WebViewNavigationType type, std::optional<size_t> historyIndex, const WebFrame& asking);
    void show(const std::string& html);
    // The height of the title and text as drawn at `width`.
    double contentHeight(double width) const;

    WebView& view_;
    std::vector<Entry> history_;
    size_t index_ = 0;
    bool loading_ = false;
    unsigned generation_ = 0;
    std::string title_;
    std::string text_;
    std::vector<std::string> scripts_;
};

} // namespace ui
