// The real web engine, built as a module of its own (see GtkWebEngine.h). It is loaded into a client
// that already holds the code it calls (logging, the run loop, the screen, the painter): the client's
// executables export their symbols for it.
#include "ui/GtkWebEngine.h"

#include "base/Log.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "gfx/Painter.h"
#include "ui/Screen.h"
#include "ui/WebView.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace ui {

namespace {

// The web view draws into an off-screen window; its events stay in points while surfaces are at the
// screen's scale.
class GtkWebEngine;

struct Process {
    enum class State { Untried, Up, Failed } state = State::Untried;
    WebKitWebContext* context = nullptr;
    WebKitSettings* settings = nullptr;
    std::vector<GtkWebEngine*> live;
    std::shared_ptr<void> pump;
};

Process& process()
{
    static Process p;
    return p;
}

bool startGtk()
{
    Process& p = process();
    if (p.state != Process::State::Untried)
        return p.state == Process::State::Up;
    base::assertMainThread("starting GTK");
    std::string scale = std::to_string(static_cast<int>(Screen::main().scale()));
    setenv("GDK_SCALE", scale.c_str(), 0);
    setenv("NO_AT_BRIDGE", "1", 0);
    // Overlay scrollbars repaint at idle, which would keep redrawing a still page.
    setenv("GTK_OVERLAY_SCROLLING", "0", 0);
    // The client formats numbers and dates itself: GTK must not switch the process's locale.
    gtk_disable_setlocale();
    if (!gtk_init_check(nullptr, nullptr)) {
        p.state = Process::State::Failed;
        base::log(base::LogLevel::Warning, "web view: no display, pages are shown as text");
        return false;
    }
    p.state = Process::State::Up;
    return true;
}

void setUpProcess(const GtkWebEngineOptions& options)
{
    Process& p = process();
    if (p.context)
        return;
    WebKitWebsiteDataManager* data = options.dataFolder
        ? webkit_website_data_manager_new("base-data-directory", options.dataFolder->c_str(),
            "base-cache-directory", options.cacheFolder.value_or(*options.dataFolder).c_str(), nullptr)
        : webkit_website_data_manager_new_ephemeral();
    p.context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    p.settings = webkit_settings_new();
    // Software drawing gives the same pixels on every machine and needs no GPU.
    webkit_settings_set_hardware_acceleration_policy(p.settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

void pumpGlib()
{
    base::assertMainThread("GLib main context");
    // Bounded, so a busy page cannot starve the client's own work.
    for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) { }
}

WebViewNavigationType navigationType(WebKitNavigationType type)
{
    switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
        return WebViewNavigationType::LinkClicked;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
        return WebViewNavigationType::FormSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
        return WebViewNavigationType::BackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
        return WebViewNavigationType::Reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
        return WebViewNavigationType::FormResubmitted;
    default:
        return WebViewNavigationType::Other;
    }
}

std::string jsString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    // Line and paragraph separators end a string literal in older engines.
    size_t at = 0;
    while ((at = out.find("\xe2\x80\xa8", at)) != std::string::npos)
        out.replace(at, 3, "\\u2028");
    at = 0;
    while ((at = out.find("\xe2\x80\xa9", at)) != std::string::npos)
        out.replace(at, 3, "\\u2029");
    return out + "\"";
}

bool isWebAddress(const char* uri)
{
    return g_str_has_prefix(uri, "http://") || g_str_has_prefix(uri, "https://");
}

// The document that started a navigation. This WebKit's decision names no frame, but the request's
// Referer names the document that asked: its origin under the usual referrer policy, its address
// under a looser one, nothing when the page withholds it or has no origin to tell. Whether it was the
// page on show or a frame stays unknown; its origin is what counts.
WebFrame askingFrame(WebKitNavigationAction* action)
{
    WebKitNavigationAction* copy = webkit_navigation_action_copy(action);
    WebKitURIRequest* request = webkit_navigation_action_get_request(copy);
    const gchar* uri = webkit_uri_request_get_uri(request);
    const std::string address = uri ? uri : "";
    // The request carries its headers whatever its scheme, but shows them only for a web address
    // (a bridge call's "vaz:" is none).
    const bool swapped = !isWebAddress(address.c_str());
    if (swapped)
        webkit_uri_request_set_uri(request, "http://referrer.invalid/");
    SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
    const char* referrer = headers ? soup_message_headers_get_one(headers, "Referer") : nullptr;
    WebFrame frame;
    if (referrer && *referrer)
        frame.address = referrer;
    if (swapped)
        webkit_uri_request_set_uri(request, address.c_str());
    webkit_navigation_action_free(copy);
    return frame;
}

guint keyvalFor(Key key)
{
    switch (key) {
    case Key::Backspace:
        return GDK_KEY_BackSpace;
    case Key::Delete:
        return GDK_KEY_Delete;
    case Key::Return:
        return GDK_KEY_Return;
    case Key::Tab:
        return GDK_KEY_Tab;
    case Key::Escape:
        return GDK_KEY_Escape;
    case Key::Left:
        return GDK_KEY_Left;
    case Key::Right:
        return GDK_KEY_Right;
    case Key::Up:
        return GDK_KEY_Up;
    case Key::Down:
        return GDK_KEY_Down;
    case Key::Home:
        return GDK_KEY_Home;
    case Key::End:
        return GDK_KEY_End;
    }
    return GDK_KEY_VoidSymbol;
}

// A script's answer on its way back; the view's guard drops it when the view is gone.
struct PendingScript {
    ScriptCompletion completion;
    // The engine's count of answers still to come; shared, as an answer may outlive the engine.
    std::shared_ptr<int> outstanding;
};

class GtkWebEngine : public WebEngine {
public:
    explicit GtkWebEngine(WebView& view);
    ~GtkWebEngine() override;

    void load(const WebRequest& request) override;
    void loadHTML(const std::string& html, const std::string& baseURL) override;
    void followLink(const std::string& url) override;
    void reload() override { webkit_web_view_reload(web_); }
    void stop() override { webkit_web_view_stop_loading(web_); }
    void goBack() override { webkit_web_view_go_back(web_); }
    void goForward() override { webkit_web_view_go_forward(web_); }
    bool canGoBack() const override { return webkit_web_view_can_go_back(web_); }
    bool canGoForward() const override { return webkit_web_view_can_go_forward(web_); }
    bool isLoading() const override { return webkit_web_view_is_loading(web_); }
    bool isSettled() override;
    std::optional<WebRequest> request() const override;
    const std::string& title() const override { return title_; }
    std::string userAgent() const override;
    void evaluate(const std::string& script, ScriptCompletion completion) override;
    void draw(gfx::Painter& painter, const gfx::Rect& bounds) override;
    void resize(gfx::Size size) override;
    void showScrollBars(bool vertical, bool horizontal) override;

    bool takesInput() const override { return true; }
    void mouse(MouseAction action, gfx::Point at) override;
    void scroll(gfx::Point at, double dx, double dy) override;
    void key(Key key) override;
    void insertText(const std::string& text) override;

private:
    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer);
    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer);
    static void onTitle(GObject*, GParamSpec*, gpointer);
    static gboolean onDamage(GtkWidget*, GdkEvent*, gpointer);

    bool decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
    void loadChanged(WebKitLoadEvent event);
    void finished();
    // Something may change what the page shows: a load, input, a script, a new size.
    void changed() { ++changes_; }
    // Asks the page for frames until its scroll position holds; once they have run, what it showed at
    // the ask is drawn.
    void probe();
    void refreshScrollBars();
    GdkEvent* newEvent(GdkEventType type) const;
    void send(GdkEvent* event);

    WebView& view_;
    GtkWidget* window_ = nullptr;
    WebKitWebView* web_ = nullptr;
    // This view's own: style sheets set for it stay off the pages of the others.
    WebKitUserContentManager* content_ = nullptr;
    std::string title_;
    // A new-window request the delegate allowed, loading here without being asked again.
    std::string approved_;
    // The last load's end has been told to the delegate.
    bool told_ = true;
    // A load was asked for and has not started yet (the engine starts it a little later).
    bool asked_ = false;
    unsigned changes_ = 0;
    // The number of changes the last finished probe saw, and whether one is on its way.
    unsigned probed_ = 0;
    bool probing_ = false;
    std::shared_ptr<int> scripts_ = std::make_shared<int>(0);
    unsigned loadNumber_ = 0;
    bool failed_ = false;
    bool buttonDown_ = false;
};

GtkWebEngine::GtkWebEngine(WebView& view)
    : view_(view)
{
    Process& p = process();
    auto agent = base::UserDefaults::standard().stringForKey("UserAgent");
    // None stored yet: the engine's own default.
    webkit_settings_set_user_agent(p.settings, agent && !agent->empty() ? agent->c_str() : nullptr);
    content_ = webkit_user_content_manager_new();
    // A view made while another lives shares its web process: quicker loads, no second process.
    GtkWidget* widget = p.live.empty()
        ? GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", p.context, "settings", p.settings,
            "user-content-manager", content_, nullptr))
        : GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", p.live.front()->web_, "settings",
            p.settings, "user-content-manager", content_, nullptr));
    web_ = WEBKIT_WEB_VIEW(widget);
    window_ = gtk_offscreen_window_new();
    gtk_container_add(GTK_CONTAINER(window_), widget);
    g_signal_connect(web_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(web_, "load-changed", G_CALLBACK(onLoadChanged), this);
    g_signal_connect(web_, "load-failed", G_CALLBACK(onLoadFailed), this);
    g_signal_connect(web_, "notify::title", G_CALLBACK(onTitle), this);
    g_signal_connect(window_, "damage-event", G_CALLBACK(onDamage), this);
    resize(view.bounds().size);
    gtk_widget_show_all(window_);
    // An off-screen window is never activated by a window manager: without focus the page's fields
    // ignore clicks and keys.
    gtk_widget_grab_focus(widget);
    GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
    focus->focus_change.in = TRUE;
    focus->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
    gtk_widget_send_focus_change(widget, focus);
    gdk_event_free(focus);
    if (p.live.empty())
        p.pump = base::RunLoop::main().addPump(pumpGlib, 0.01);
    p.live.push_back(this);
}

GtkWebEngine::~GtkWebEngine()
{
    Process& p = process();
    std::erase(p.live, this);
    g_signal_handlers_disconnect_by_data(web_, this);
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
    g_object_unref(content_);
    if (p.live.empty())
        p.pump.reset();
}

void GtkWebEngine::load(const WebRequest& request)
{
    asked_ = true;
    webkit_web_view_load_uri(web_, request.url.c_str());
}

void GtkWebEngine::loadHTML(const std::string& html, const std::string& baseURL)
{
    asked_ = true;
    webkit_web_view_load_html(web_, html.c_str(), baseURL.empty() ? nullptr : baseURL.c_str());
}

void GtkWebEngine::followLink(const std::string& url)
{
    // A click on a link made for it, so the page sees a link navigation.
    evaluate("(function(){var a=document.createElement('a');a.href=" + jsString(url)
            + ";(document.body||document.documentElement).appendChild(a);a.click();a.remove();})()",
        {});
}

std::optional<WebRequest> GtkWebEngine::request() const
{
    const gchar* uri = webkit_web_view_get_uri(web_);
    if (!uri)
        return std::nullopt;
    return WebRequest{uri, "GET"};
}

std::string GtkWebEngine::userAgent() const
{
    const gchar* agent = webkit_settings_get_user_agent(webkit_web_view_get_settings(web_));
    return agent ? agent : WebView::kUserAgent;
}

void GtkWebEngine::evaluate(const std::string& script, ScriptCompletion completion)
{
    changed();
    ++*scripts_;
    auto* pending = new PendingScript{std::move(completion), scripts_};
    webkit_web_view_evaluate_javascript(
        web_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<PendingScript> pending(static_cast<PendingScript*>(data));
            --*pending->outstanding;
            GError* error = nullptr;
            JSCValue* value
                = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
            std::string answer;
            std::string failure;
            if (value) {
                if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
                    gchar* text = jsc_value_to_string(value);
                    answer = text ? text : "";
                    g_free(text);
                }
                g_object_unref(value);
            } else {
                failure = error && error->message ? error->message : "script failed";
            }
            if (error)
                g_error_free(error);
            if (pending->completion)
                pending->completion(answer, failure);
        },
        pending);
}

bool GtkWebEngine::isSettled()
{
    // A script's answer still to come is work its owner has yet to do (a card sizing itself).
    if (asked_ || webkit_web_view_is_loading(web_) || !told_ || probing_ || *scripts_ > 0)
        return false;
    if (probed_ != changes_) {
        probe();
        return false;
    }
    // The frames the probe waited for reach the off-screen window through the main context.
    return !g_main_context_pending(nullptr);
}

void GtkWebEngine::probe()
{
    struct Probe {
        GtkWebEngine* engine;
        std::weak_ptr<Responder> view;
        unsigned changes;
    };
    probing_ = true;
    auto* pending = new Probe{this, view_.weak_from_this(), changes_};
    // A frame starts once the one before has been drawn. A wheel turn scrolls smoothly over several
    // frames: the page is as it stands once its scroll position has held for three frames (at most
    // about two seconds of frames).
    static constexpr const char* kStill
        = "return new Promise(function (done) { var last = null, still = 0, frames = 0;"
          " function frame() { var at = window.scrollX + ',' + window.scrollY;"
          " still = at === last ? still + 1 : 0; last = at;"
          " if (still >= 3 || ++frames > 120) done(true); else requestAnimationFrame(frame); }"
          " requestAnimationFrame(frame); });";
    webkit_web_view_call_async_javascript_function(
        web_, kStill, -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Probe> probe(static_cast<Probe*>(data));
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
                WEBKIT_WEB_VIEW(source), result, &error);
            if (value)
                g_object_unref(value);
            if (error)
                g_error_free(error);
            // The engine dies with its view. A page that cannot answer is taken as it stands.
            if (!probe->view.lock())
                return;
            probe->engine->probing_ = false;
            probe->engine->probed_ = probe->changes;
        },
        pending);
}

void GtkWebEngine::resize(gfx::Size size)
{
    changed();
    int width = std::max(1, static_cast<int>(size.width));
    int height = std::max(1, static_cast<int>(size.height));
    gtk_widget_set_size_request(GTK_WIDGET(web_), width, height);
    gtk_window_resize(GTK_WINDOW(window_), width, height);
}

void GtkWebEngine::showScrollBars(bool vertical, bool horizontal)
{
    webkit_user_content_manager_remove_all_style_sheets(content_);
    if (vertical && horizontal) {
        refreshScrollBars();
        return;
    }
    // This WebKit ignores the bars' :vertical and :horizontal; a bar's width sizes the vertical
    // one and its height the horizontal one.
    std::string css = "::-webkit-scrollbar{";
    if (!vertical)
        css += "width:0!important;";
    if (!horizontal)
        css += "height:0!important;";
    css += "}";
    // Applies to the page on show and every page after it.
    WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(
        css.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(content_, sheet);
    webkit_user_style_sheet_unref(sheet);
    refreshScrollBars();
}

void GtkWebEngine::refreshScrollBars()
{
    // The page on show keeps the bars it made until its root stops scrolling for a moment.
    if (webkit_web_view_get_uri(web_))
        evaluate("(function(){var e=document.documentElement;if(!e)return;var o=e.style.overflow;"
                 "e.style.overflow='hidden';void e.offsetHeight;e.style.overflow=o;})()",
            {});
}

void GtkWebEngine::draw(gfx::Painter& painter, const gfx::Rect& bounds)
{
    cairo_surface_t* surface = gtk_offscreen_window_get_surface(GTK_OFFSCREEN_WINDOW(window_));
    if (!surface)
        return;
    cairo_t* cr = painter.cairo();
    cairo_save(cr);
    cairo_rectangle(cr, bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
    cairo_clip(cr);
    // The surface carries the screen's scale as its device scale, so it paints at one point per point.
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

gboolean GtkWebEngine::onDecidePolicy(
    WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer self)
{
    return static_cast<GtkWebEngine*>(self)->decide(decision, type);
}

bool GtkWebEngine::decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type)
{
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return false;
    auto keep = view_.weak_from_this().lock();
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* uriRequest = webkit_navigation_action_get_request(action);
    WebRequest request{webkit_uri_request_get_uri(uriRequest) ? webkit_uri_request_get_uri(uriRequest) : "",
        webkit_uri_request_get_http_method(uriRequest) ? webkit_uri_request_get_http_method(uriRequest)
                                                       : "GET"};
    bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    if (!newWindow && !approved_.empty() && request.url == approved_) {
        approved_.clear();
        webkit_policy_decision_use(decision);
        return true;
    }
    approved_.clear();
    auto delegate = view_.delegate();
    bool allowed = !delegate
        || delegate->shouldStartLoadWithRequest(view_, request,
            navigationType(webkit_navigation_action_get_navigation_type(action)), askingFrame(action));
    if (!allowed || newWindow)
        webkit_policy_decision_ignore(decision);
    if (!allowed) {
        asked_ = false;
        return true;
    }
    if (newWindow) {
        // One view per screen: a page's new window opens in place.
        approved_ = request.url;
        webkit_web_view_load_request(web_, uriRequest);
        return true;
    }
    webkit_policy_decision_use(decision);
    return true;
}

void GtkWebEngine::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self)
{
    static_cast<GtkWebEngine*>(self)->loadChanged(event);
}

void GtkWebEngine::loadChanged(WebKitLoadEvent event)
{
    auto keep = view_.weak_from_this().lock();
    changed();
    if (event == WEBKIT_LOAD_STARTED) {
        asked_ = false;
        ++loadNumber_;
        failed_ = false;
        told_ = false;
        if (auto delegate = view_.delegate())
            delegate->webViewDidStartLoad(view_);
        return;
    }
    if (event != WEBKIT_LOAD_FINISHED || failed_)
        return;
    const gchar* title = webkit_web_view_get_title(web_);
    title_ = title ? title : "";
    if (!title_.empty()) {
        finished();
        return;
    }
    // The title often comes after the load: ask the page, and report the end with its answer.
    std::weak_ptr<Responder> weak = view_.weak_from_this();
    unsigned number = loadNumber_;
    evaluate("document.title", [this, weak, number](const std::string& answer, const std::string&) {
        auto alive = weak.lock();
        if (!alive || number != loadNumber_ || failed_)
            return;
        if (title_.empty())
            title_ = answer;
        finished();
    });
}

void GtkWebEngine::finished()
{
    told_ = true;
    if (auto delegate = view_.delegate())
        delegate->webViewDidFinishLoad(view_);
}

gboolean GtkWebEngine::onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data)
{
    auto* self = static_cast<GtkWebEngine*>(data);
    auto keep = self->view_.weak_from_this().lock();
    self->failed_ = true;
    self->told_ = true;
    self->asked_ = false;
    if (auto delegate = self->view_.delegate())
        delegate->didFailLoadWithError(self->view_, error && error->message ? error->message : "load failed");
    // Handled: an address the engine cannot show must not turn into an error page.
    return TRUE;
}

void GtkWebEngine::onTitle(GObject*, GParamSpec*, gpointer data)
{
    auto* self = static_cast<GtkWebEngine*>(data);
    const gchar* title = webkit_web_view_get_title(self->web_);
    self->title_ = title ? title : "";
}

gboolean GtkWebEngine::onDamage(GtkWidget*, GdkEvent*, gpointer data)
{
    static_cast<GtkWebEngine*>(data)->view_.setNeedsDisplay();
    return FALSE;
}

GdkEvent* GtkWebEngine::newEvent(GdkEventType type) const
{
    GdkEvent* event = gdk_event_new(type);
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(web_));
    event->any.window = window ? GDK_WINDOW(g_object_ref(window)) : nullptr;
    event->any.send_event = TRUE;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    gdk_event_set_device(event,
        type == GDK_KEY_PRESS || type == GDK_KEY_RELEASE ? gdk_seat_get_keyboard(seat)
                                                         : gdk_seat_get_pointer(seat));
    return event;
}

void GtkWebEngine::send(GdkEvent* event)
{
    auto keep = view_.weak_from_this().lock();
    gtk_widget_event(GTK_WIDGET(web_), event);
    gdk_event_free(event);
}

void GtkWebEngine::mouse(MouseAction action, gfx::Point at)
{
    changed();
    GdkEvent* event = nullptr;
    if (action == MouseAction::Move) {
        event = newEvent(GDK_MOTION_NOTIFY);
        event->motion.x = at.x;
        event->motion.y = at.y;
        event->motion.x_root = at.x;
        event->motion.y_root = at.y;
        event->motion.state = buttonDown_ ? GDK_BUTTON1_MASK : 0;
        event->motion.time = GDK_CURRENT_TIME;
    } else {
        bool down = action == MouseAction::Down;
        if (down) {
            // The page sees the pointer arrive before the press, as with a real mouse.
            mouse(MouseAction::Move, at);
        }
        event = newEvent(down ? GDK_BUTTON_PRESS : GDK_BUTTON_RELEASE);
        event->button.x = at.x;
        event->button.y = at.y;
        event->button.x_root = at.x;
        event->button.y_root = at.y;
        event->button.button = 1;
        event->button.state = down ? 0 : GDK_BUTTON1_MASK;
        event->button.time = GDK_CURRENT_TIME;
        buttonDown_ = down;
    }
    send(event);
}

void GtkWebEngine::scroll(gfx::Point at, double dx, double dy)
{
    changed();
    // Smooth deltas are in lines of 40 points.
    constexpr double kLine = 40;
    GdkEvent* event = newEvent(GDK_SCROLL);
    event->scroll.x = at.x;
    event->scroll.y = at.y;
    event->scroll.x_root = at.x;
    event->scroll.y_root = at.y;
    event->scroll.direction = GDK_SCROLL_SMOOTH;
    event->scroll.delta_x = dx / kLine;
    event->scroll.delta_y = dy / kLine;
    event->scroll.time = GDK_CURRENT_TIME;
    send(event);
}

void GtkWebEngine::key(Key key)
{
    changed();
    guint keyval = keyvalFor(key);
    guint16 keycode = 0;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(
            gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys, &count)
        && count > 0)
        keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* event = newEvent(type);
        event->key.keyval = keyval;
        event->key.hardware_keycode = keycode;
        event->key.string = g_strdup("");
        event->key.time = GDK_CURRENT_TIME;
        send(event);
    }
}

void GtkWebEngine::insertText(const std::string& text)
{
    changed();
    webkit_web_view_execute_editing_command_with_argument(web_, "InsertText", text.c_str());
}

} // namespace

} // namespace ui

// The module's entries, looked up by name when the first web view asks for the engine.
extern "C" {

__attribute__((visibility("default"))) ui::WebEngine* velmora_gtk_web_engine_make(
    ui::WebView* view, const ui::GtkWebEngineOptions* options)
{
    if (!ui::startGtk())
        return nullptr;
    ui::setUpProcess(*options);
    return new ui::GtkWebEngine(*view);
}

__attribute__((visibility("default"))) bool velmora_gtk_web_engine_started()
{
    return ui::process().state == ui::Process::State::Up;
}

} // extern "C"
