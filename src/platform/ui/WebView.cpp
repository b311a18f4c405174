/*
 * Passes a page's navigation, drawing and input to one engine, which is made the first time a
 * load, a followed link or a script needs it. Until then the other calls do nothing or answer from
 * defaults, so a view that never loads anything costs no engine. Settings changed earlier are kept
 * in the view and handed over when the engine is made. The scroll offset is the view's own tally
 * of wheel input, separate from the page's position. The title and text extraction works on plain
 * strings and needs neither a view nor an engine.
 */
#include "ui/WebView.h"

#include "base/RunLoop.h"
#include "ui/Touch.h"

#include <algorithm>
#include <cctype>

namespace ui {

namespace {

constexpr size_t kMaxPage = 256 * 1024;

// Returns npos when nothing matches. A start beyond the end is clamped, and the casts to unsigned
// char matter because tolower is undefined for negative values.
size_t findCaseless(const std::string& text, const std::string& needle, size_t from)
{
    auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())), text.end(),
        needle.begin(), needle.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    return it == text.end() ? std::string::npos : static_cast<size_t>(it - text.begin());
}

// A run of whitespace is only remembered, then written as one space before the next visible
// character. Leading and trailing runs therefore vanish: "  a \n b " becomes "a b".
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

} // namespace

WebView::WebView(Rect frame)
    : View(frame)
{
    setBackgroundColor(Color::white(1));
}

WebView::~WebView() = default;

WebEngine& WebView::engine()
{
    if (!engine_) {
        engine_ = makeWebEngine(*this);
        // The engine learns its size before its first load. Scroll bars are mentioned only if one
        // is hidden, as an engine shows both until told otherwise.
        engine_->resize(bounds().size);
        if (!showsVertical_ || !showsHorizontal_)
            engine_->showScrollBars(showsVertical_, showsHorizontal_);
    }
    return *engine_;
}

void WebView::setShowsVerticalScrollIndicator(bool shows)
{
    showsVertical_ = shows;
    if (engine_)
        engine_->showScrollBars(showsVertical_, showsHorizontal_);
}

void WebView::setShowsHorizontalScrollIndicator(bool shows)
{
    showsHorizontal_ = shows;
    if (engine_)
        engine_->showScrollBars(showsVertical_, showsHorizontal_);
}

std::string WebView::titleOfPage(const std::string& html)
{
    std::string page = html.substr(0, kMaxPage);
    // The tag is matched without its '>' so that attributes may follow the name.
    size_t open = findCaseless(page, "<title", 0);
    if (open == std::string::npos)
        return {};
    size_t start = page.find('>', open);
    if (start == std::string::npos)
        return {};
    size_t end = findCaseless(page, "</title", start);
    if (end == std::string::npos)
        end = page.size();
    // In "<title>Hi</title>" start is 6 and end is 9, so two characters are taken from position 7.
    // Without a closing tag the title runs to the end of the capped page.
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
            // An element that is never closed takes the rest of the page with it. Each pass
            // removes at least the opening tag, so the loop ends.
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
        // A tag's end counts as a space, so "<p>One</p><p>Two</p>" gives "One Two" and not
        // "OneTwo".
        if (c == '>')
            out += ' ';
    }
    return collapse(out);
}

std::optional<WebRequest> WebView::request() const
{
    return engine_ ? engine_->request() : std::nullopt;
}

void WebView::loadRequest(const WebRequest& request)
{
    engine().load(request);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL)
{
    engine().loadHTML(html, baseURL);
}

void WebView::followLink(const std::string& url)
{
    engine().followLink(url);
}

void WebView::followLinkFromFrame(const std::string& url, const WebFrame& frame)
{
    engine().followLinkFromFrame(url, frame);
}

void WebView::reload()
{
    if (engine_)
        engine_->reload();
}

void WebView::goBack()
{
    if (engine_)
        engine_->goBack();
}

void WebView::goForward()
{
    if (engine_)
        engine_->goForward();
}

void WebView::stopLoading()
{
    if (engine_)
        engine_->stop();
}

bool WebView::canGoBack() const
{
    return engine_ && engine_->canGoBack();
}

bool WebView::canGoForward() const
{
    return engine_ && engine_->canGoForward();
}

bool WebView::isLoading() const
{
    return engine_ && engine_->isLoading();
}

bool WebView::isSettled() const
{
    return !engine_ || engine_->isSettled();
}

const std::string& WebView::title() const
{
    // Returned by reference, so the empty value has to outlive the call.
    static const std::string none;
    return engine_ ? engine_->title() : none;
}

const std::string& WebView::pageText() const
{
    static const std::string none;
    return engine_ ? engine_->pageText() : none;
}

const std::vector<std::string>& WebView::evaluatedScripts() const
{
    static const std::vector<std::string> none;
    return engine_ ? engine_->evaluatedScripts() : none;
}

std::string WebView::evaluateJavaScript(const std::string& script, ScriptCompletion completion)
{
    // The weak reference lets an answer arrive after the view is gone without calling the
    // completion; the lock then keeps the view alive while the completion runs.
    std::weak_ptr<Responder> weak = weak_from_this();
    ScriptCompletion guarded;
    if (completion) {
        guarded = [weak, completion = std::move(completion)](
                      const std::string& result, const std::string& error) {
            if (auto keep = weak.lock())
                completion(result, error);
        };
    }
    // Used only to recognise the two built-in questions, so "document.title;" matches as well.
    std::string trimmed = collapse(script);
    while (!trimmed.empty() && trimmed.back() == ';')
        trimmed.pop_back();
    std::optional<std::string> answer;
    if (trimmed == "document.title")
        answer = title();
    else if (trimmed == "navigator.userAgent")
        answer = engine_ ? engine_->userAgent() : std::string(kUserAgent);
    if (!answer) {
        // The engine gets the script as written, since collapsing whitespace would change string
        // literals and line comments.
        engine().evaluate(script, std::move(guarded));
        return {};
    }
    // Posted, not called, so the completion comes later on the main loop here too, with the value
    // as it was at the time of asking.
    if (guarded)
        base::RunLoop::main().post([guarded, value = *answer] { guarded(value, {}); });
    return *answer;
}

void WebView::drawRect(gfx::Painter& painter, const Rect& rect)
{
    if (engine_)
        engine_->draw(painter, rect);
}

void WebView::boundsSizeChanged(Size oldSize)
{
    View::boundsSizeChanged(oldSize);
    // Without an engine there is nothing to do: engine() passes the current size when it makes
    // one.
    if (engine_)
        engine_->resize(bounds().size);
}

bool WebView::canBecomeFirstResponder() const
{
    return engine_ && engine_->takesInput();
}

void WebView::touchesBegan(const Touch& touch)
{
    if (!engine_ || !engine_->takesInput())
        return View::touchesBegan(touch);
    becomeFirstResponder();
    engine_->mouse(MouseAction::Down, touch.locationIn(this));
}

void WebView::touchesMoved(const Touch& touch)
{
    if (!engine_ || !engine_->takesInput())
        return View::touchesMoved(touch);
    engine_->mouse(MouseAction::Move, touch.locationIn(this));
}

void WebView::touchesEnded(const Touch& touch)
{
    if (!engine_ || !engine_->takesInput())
        return View::touchesEnded(touch);
    engine_->mouse(MouseAction::Up, touch.locationIn(this));
}

void WebView::touchesCancelled(const Touch& touch)
{
    if (!engine_ || !engine_->takesInput())
        return View::touchesCancelled(touch);
    // A cancelled touch still releases the button, or the page would go on seeing it held down.
    engine_->mouse(MouseAction::Up, touch.locationIn(this));
}

void WebView::scrollByWheel(Point at, double dx, double dy)
{
    if (!scrollEnabled)
        return;
    if (engine_)
        engine_->scroll(at, dx, dy);
    // Stores the offset before telling the delegate, so contentOffset() is already the new one
    // there; an unchanged offset is not reported.
    auto moved = [this](Point to) {
        if (to == offset_)
            return;
        offset_ = to;
        if (auto d = delegate())
            d->webViewDidScroll(*this);
    };
    const Point to{std::max(0.0, offset_.x + dx), offset_.y + dy};
    // With bounces, a turn of -30 from y = 10 reports -20 and then 0. Without it, the same turn
    // reports 0 once, and a further upward turn reports nothing.
    moved(bounces ? to : Point{to.x, std::max(0.0, to.y)});
    if (offset_.y < 0)
        moved({offset_.x, 0});
}

void WebView::insertText(const std::string& text)
{
    if (engine_)
        engine_->insertText(text);
}

void WebView::deleteBackward()
{
    // Takes the same path as a pressed key, so the page itself does the deleting.
    keyPressed(Key::Backspace);
}

void WebView::keyPressed(Key key)
{
    if (engine_)
        engine_->key(key);
}

} // namespace ui
