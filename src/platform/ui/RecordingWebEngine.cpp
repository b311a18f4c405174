/*
 * Stands in for a browser by keeping a history, the title and text of the current page, and the
 * scripts it was asked to run. Loads, main-frame links, reloads and history moves all go through
 * navigate(), which asks the delegate, updates the history and posts the actual loading to the
 * main loop. generation_ identifies the latest navigation, so callbacks of an older one notice the
 * change and do nothing. makeWebEngine() uses this engine when no factory supplies another.
 */
#include "ui/RecordingWebEngine.h"

#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "gfx/TextMeasure.h"
#include "net/HttpClient.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// rfind from position 0 can match only at the start, which makes this a case-sensitive prefix
// test.
bool isWebAddress(const std::string& url)
{
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

WebEngineFactory& factorySlot()
{
    static WebEngineFactory factory;
    return factory;
}

} // namespace

const std::vector<std::string>& WebEngine::evaluatedScripts() const
{
    // Static, so the returned reference stays valid.
    static const std::vector<std::string> none;
    return none;
}

const std::string& WebEngine::pageText() const
{
    static const std::string none;
    return none;
}

void setWebEngineFactory(WebEngineFactory factory)
{
    factorySlot() = std::move(factory);
    static const int key = 0;
    // After a reset the slot is empty and makeWebEngine() falls back to the recording engine.
    base::registerReset(&key, [] { factorySlot() = nullptr; });
}

std::unique_ptr<WebEngine> makeWebEngine(WebView& view)
{
    // A factory may decline a view by returning null.
    if (factorySlot()) {
        if (auto engine = factorySlot()(view))
            return engine;
    }
    return std::make_unique<RecordingWebEngine>(view);
}

std::optional<WebRequest> RecordingWebEngine::request() const
{
    if (history_.empty())
        return std::nullopt;
    return history_[index_].request;
}

void RecordingWebEngine::load(const WebRequest& request)
{
    navigate({request, std::nullopt}, WebViewNavigationType::Other, std::nullopt, {});
}

void RecordingWebEngine::loadHTML(const std::string& html, const std::string& baseURL)
{
    // The HTML is kept in the history entry, so reloading or going back shows it again without a
    // request.
    navigate({{baseURL.empty() ? std::string("about:blank") : baseURL, "GET"}, html},
        WebViewNavigationType::Other, std::nullopt, {});
}

void RecordingWebEngine::followLink(const std::string& url)
{
    WebFrame page{true, std::nullopt};
    if (!history_.empty())
        page.address = history_[index_].request.url;
    followLinkFromFrame(url, page);
}

void RecordingWebEngine::followLinkFromFrame(const std::string& url, const WebFrame& frame)
{
    const WebRequest request{url, "GET"};
    if (frame.main == true) {
        navigate({request, std::nullopt}, WebViewNavigationType::LinkClicked, std::nullopt, frame);
        return;
    }
    // Another frame would load it in itself, which this engine does not keep: only the asking is done.
    if (auto d = view_.delegate())
        d->shouldStartLoadWithRequest(view_, request, WebViewNavigationType::LinkClicked, frame);
}

void RecordingWebEngine::reload()
{
    if (!history_.empty())
        navigate(history_[index_], WebViewNavigationType::Reload, index_, {});
}

void RecordingWebEngine::goBack()
{
    if (canGoBack())
        navigate(history_[index_ - 1], WebViewNavigationType::BackForward, index_ - 1, {});
}

void RecordingWebEngine::goForward()
{
    if (canGoForward())
        navigate(history_[index_ + 1], WebViewNavigationType::BackForward, index_ + 1, {});
}

void RecordingWebEngine::stop()
{
    // Makes the posted start and any pending response stale, so the delegate hears nothing more of
    // that load.
    ++generation_;
    loading_ = false;
}

// `entry` is taken by value because callers pass elements of history_, which can change while the
// delegate runs or when the history is cut.
bool RecordingWebEngine::navigate(
    Entry entry, WebViewNavigationType type, std::optional<size_t> historyIndex, const WebFrame& asking)
{
    auto d = view_.delegate();
    // Asked before anything changes: a refusal leaves the history and a load already under way as
    // they were.
    if (d && !d->shouldStartLoadWithRequest(view_, entry.request, type, asking))
        return false;
    if (historyIndex) {
        index_ = *historyIndex;
    } else {
        // A new page discards the forward entries: with A, B, C and B current, loading D leaves A,
        // B, D with index 2.
        if (!history_.empty())
            history_.resize(index_ + 1);
        history_.push_back(entry);
        index_ = history_.size() - 1;
    }
    loading_ = true;
    unsigned generation = ++generation_;
    // The callbacks hold a bare `this` and use it only after locking the view, so the engine must
    // live as long as its view. The lock also keeps the view alive while the delegate runs.
    std::weak_ptr<Responder> weak = view_.weak_from_this();
    auto finish = [this, weak, generation](bool ok, const std::string& html, const std::string& error) {
        auto keep = weak.lock();
        if (!keep || generation != generation_)
            return;
        // Cleared before the delegate is told, so its handlers already see the load as over.
        loading_ = false;
        auto del = view_.delegate();
        // A failure keeps the previous title and text, though the history has already moved.
        if (!ok) {
            if (del)
                del->didFailLoadWithError(view_, error);
            return;
        }
        show(html);
        if (del)
            del->webViewDidFinishLoad(view_);
    };
    // Posting lets the caller return before the delegate hears of the start, even for HTML that is
    // at hand.
    base::RunLoop::main().post([this, weak, generation, entry, finish] {
        auto keep = weak.lock();
        if (!keep || generation != generation_)
            return;
        if (auto del = view_.delegate())
            del->webViewDidStartLoad(view_);
        // The delegate may have stopped or started another load in webViewDidStartLoad.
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
            // Other addresses, such as about:blank without HTML, finish as an empty page.
            finish(true, {}, {});
        }
    });
    return true;
}

void RecordingWebEngine::show(const std::string& html)
{
    title_ = WebView::titleOfPage(html);
    text_ = WebView::textOfPage(html);
    view_.setNeedsDisplay();
}

namespace {

constexpr double kMargin = 8;
constexpr double kTitleHeight = 26;

} // namespace

void RecordingWebEngine::evaluate(const std::string& script, ScriptCompletion completion)
{
    // Recorded first, so scripts without a completion are kept too.
    scripts_.push_back(script);
    if (!completion)
        return;
    // A page's height (asked by views that size themselves to their page) is that of the text shown.
    std::string answer;
    if (script.find("document.body.scrollHeight") != std::string::npos)
        answer = std::to_string(static_cast<long long>(contentHeight(view_.bounds().size.width)));
    // The completion never runs inside evaluate(). The closure holds only its own copies, so it
    // does not depend on the engine still existing.
    base::RunLoop::main().post([completion = std::move(completion), answer] { completion(answer, {}); });
}

double RecordingWebEngine::contentHeight(double width) const
{
    // Must match the layout in draw(): with a title and 40 points of text the height is 16 + 26 +
    // 40 = 82.
    double height = 2 * kMargin + (title_.empty() ? 0 : kTitleHeight);
    const gfx::Size text
        = gfx::measureText(text_, gfx::Font::systemFont(14), {std::max(width - 2 * kMargin, 1.0), 0});
    return std::ceil(height + text.height);
}

void RecordingWebEngine::draw(gfx::Painter& painter, const gfx::Rect& rect)
{
    gfx::Rect box = rect.insetBy(kMargin, kMargin);
    if (!title_.empty()) {
        painter.setFillColor(Color::black());
        painter.drawText(title_, box, gfx::Font::boldSystemFont(17), {gfx::LineBreakMode::TruncateTail, 1});
        // Reserves the same title height that contentHeight() adds.
        box = box.inset({kTitleHeight, 0, 0, 0});
    }
    painter.setFillColor(Color::rgb(60, 60, 60));
    painter.drawText(text_, box, gfx::Font::systemFont(14));
}

} // namespace ui
