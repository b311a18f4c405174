#include "ui/WebView.h"

#include "base/RunLoop.h"
#include "gfx/TextMeasure.h"
#include "net/HttpClient.h"

#include <algorithm>
#include <cctype>

namespace ui {

namespace {

constexpr size_t kMaxPage = 256 * 1024;

size_t findCaseless(const std::string& text, const std::string& needle, size_t from)
{
    auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())), text.end(),
        needle.begin(), needle.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    return it == text.end() ? std::string::npos : static_cast<size_t>(it - text.begin());
}

std::string collapse(const std::string& text)
{
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            space = !out.empty();
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

bool isWebAddress(const std::string& url)
{
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

} // namespace

WebView::WebView(Rect frame)
    : View(frame)
{
    setBackgroundColor(Color::white(1));
}

std::string WebView::titleOfPage(const std::string& html)
{
    std::string page = html.substr(0, kMaxPage);
    size_t open = findCaseless(page, "<title", 0);
    if (open == std::string::npos)
        return {};
    size_t start = page.find('>', open);
    if (start == std::string::npos)
        return {};
    size_t end = findCaseless(page, "</title", start);
    if (end == std::string::npos)
        end = page.size();
    return collapse(page.substr(start + 1, end - start - 1));
}

std::string WebView::textOfPage(const std::string& html)
{
    std::string page = html.substr(0, kMaxPage);
    // The head and scripts hold no text to show.
    for (const char* tag : {"head", "title", "script", "style"}) {
        for (;;) {
            size_t open = findCaseless(page, std::string("<") + tag, 0);
            if (open == std::string::npos)
                break;
            size_t close = findCaseless(page, std::string("</") + tag, open);
            size_t end = close == std::string::npos ? std::string::npos : page.find('>', close);
            page.erase(open, end == std::string::npos ? std::string::npos : end - open + 1);
        }
    }
    std::string out;
    bool inTag = false;
    for (char c : page) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            out += c;
        if (c == '>')
            out += ' ';
    }
    return collapse(out);
}

std::optional<WebRequest> WebView::request() const
{
    if (history_.empty())
        return std::nullopt;
    return history_[index_].request;
}

void WebView::loadRequest(const WebRequest& request)
{
    navigate({request, std::nullopt}, WebViewNavigationType::Other, std::nullopt);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL)
{
    navigate({{baseURL.empty() ? std::string("about:blank") : baseURL, "GET"}, html},
        WebViewNavigationType::Other, std::nullopt);
}

void WebView::followLink(const std::string& url)
{
    navigate({{url, "GET"}, std::nullopt}, WebViewNavigationType::LinkClicked, std::nullopt);
}

void WebView::reload()
{
    if (!history_.empty())
        navigate(history_[index_], WebViewNavigationType::Reload, index_);
}

void WebView::goBack()
{
    if (canGoBack())
        navigate(history_[index_ - 1], WebViewNavigationType::BackForward, index_ - 1);
}

void WebView::goForward()
{
    if (canGoForward())
        navigate(history_[index_ + 1], WebViewNavigationType::BackForward, index_ + 1);
}

void WebView::stopLoading()
{
    ++generation_;
    loading_ = false;
}

bool WebView::navigate(Entry entry, WebViewNavigationType type, std::optional<size_t> historyIndex)
{
    auto d = delegate_.lock();
    if (d && !d->shouldStartLoadWithRequest(*this, entry.request, type))
        return false;
    if (historyIndex) {
        index_ = *historyIndex;
    } else {
        if (!history_.empty())
            history_.resize(index_ + 1);
        history_.push_back(entry);
        index_ = history_.size() - 1;
    }
    loading_ = true;
    unsigned generation = ++generation_;
    std::weak_ptr<Responder> weak = weak_from_this();
    auto finish = [this, weak, generation](bool ok, const std::string& html, const std::string& error) {
        if (!weak.lock() || generation != generation_)
            return;
        loading_ = false;
        auto del = delegate_.lock();
        if (!ok) {
            if (del)
                del->didFailLoadWithError(*this, error);
            return;
        }
        show(html);
        if (del)
            del->webViewDidFinishLoad(*this);
    };
    base::RunLoop::main().post([this, weak, generation, entry, finish] {
        if (!weak.lock() || generation != generation_)
            return;
        if (auto del = delegate_.lock())
            del->webViewDidStartLoad(*this);
        if (generation != generation_)
            return;
        if (entry.html) {
            finish(true, *entry.html, {});
        } else if (isWebAddress(entry.request.url)) {
            net::HttpClient::shared().send(
                net::HttpRequest::get(entry.request.url), [finish](const net::HttpResponse& r) {
                    finish(r.ok(), r.body, r.ok() ? std::string() : r.error->message);
                });
        } else {
            finish(true, {}, {});
        }
    });
    return true;
}

void WebView::show(const std::string& html)
{
    title_ = titleOfPage(html);
    text_ = textOfPage(html);
    setNeedsDisplay();
}

std::string WebView::evaluateJavaScript(const std::string& script)
{
    std::string trimmed = collapse(script);
    while (!trimmed.empty() && trimmed.back() == ';')
        trimmed.pop_back();
    if (trimmed == "document.title")
        return title_;
    if (trimmed == "navigator.userAgent")
        return kUserAgent;
    scripts_.push_back(script);
    return {};
}

void WebView::drawRect(gfx::Painter& painter, const Rect& rect)
{
    Rect box = rect.insetBy(8, 8);
    if (!title_.empty()) {
        painter.setFillColor(Color::black());
        painter.drawText(title_, box, gfx::Font::boldSystemFont(17), {gfx::LineBreakMode::TruncateTail, 1});
        box = box.inset({26, 0, 0, 0});
    }
    painter.setFillColor(Color::rgb(60, 60, 60));
    painter.drawText(text_, box, gfx::Font::systemFont(14));
}

} // namespace ui
