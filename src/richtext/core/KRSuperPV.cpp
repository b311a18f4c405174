/*
 * Posts a form to a short link and turns the JSON reply into a signed target address. Both
 * startRequestSuperPV overloads go through resolveForm and netRequestSuperPV, which hands on a
 * reply only when acceptedReply takes it. The router's overload then answers with a small JSON
 * object, while the card's fills the instance through readReply. From there the instance serves
 * its preview control and passes taps and web view events to a weakly held delegate. clickedImage,
 * loadRequest and setViewFrame have nothing to work on until readReply has run.
 */
#include "richtext/core/KRSuperPV.h"

#include "core/location/LastPosition.h"
#include "core/net/Transfer.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"
#include "core/util/json.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/Log.h"
#include "ui/Button.h"
#include "ui/Screen.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// A missing key and a value of another type both read as "", so callers cannot tell them from an
// empty text.
std::string text(const base::Json& dict, const char* key)
{
    const base::Json* value = base::find(dict, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

// The "url" of a value that is a text holding a JSON object; nullopt otherwise.
std::optional<std::string> urlOfJsonText(const base::Json* value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    // With exceptions turned off, malformed text parses to a discarded value that is no object, so
    // it ends as nullopt instead of a throw.
    base::Json inner = base::Json::parse(value->get<std::string>(), nullptr, false);
    const base::Json* url = inner.is_object() ? base::find(inner, "url") : nullptr;
    if (!url || !url->is_string())
        return std::nullopt;
    return url->get<std::string>();
}

// The signed target page of a value holding {"url"}; nullopt when it has no url.
std::optional<std::string> signedTarget(
    const base::Json& reply, const base::Json* value, const std::string& uid, const std::string& appKind)
{
    std::optional<std::string> url = urlOfJsonText(value);
    if (!url)
        return std::nullopt;
    // The token stays nullopt when absent or not a text, which makes getTokenSuperPV send the
    // token message. An empty text still counts as a token.
    const base::Json* token = base::find(reply, "vl_token");
    std::optional<std::string> tokenText;
    if (token && token->is_string())
        tokenText = token->get<std::string>();
    return KRSuperPV::getTokenSuperPV(*url, uid, appKind, tokenText, text(reply, "vl_token_msg"));
}

net::HttpParams resolveForm(const base::Json& parameters)
{
    const base::Bundle& bundle = base::Bundle::main();
    net::HttpParams form;
    if (parameters.is_object()) {
        for (const auto& [key, value] : parameters.items()) {
            // "pv" is the address the form is posted to, so it is not repeated as a field.
            if (key != "pv")
                form.emplace_back(key, base::stringValue(value));
        }
    }
    form.emplace_back("app_kind", bundle.infoString("app_kind"));
    form.emplace_back("secret_key", bundle.infoString("secret_key"));
    form.emplace_back("pvret", "json");
    return form;
}

} // namespace

base::Json KRSuperPV::parameterWithpv(
    const std::string& pv, const std::string& uid, const std::string& sid, const std::string& gps)
{
    return {{"pv", pv}, {"uid", uid}, {"s_id", sid}, {"gps", gps}};
}

std::string KRSuperPV::getTokenSuperPV(const std::string& url, const std::string& uid,
    const std::string& appKind, const std::optional<std::string>& token, const std::string& tokenMsg)
{
    // With uid 7, kind k and token t, "a/b" becomes "a/b?vl_uid=7&vl_app_kind=k&vl_token=t", while
    // "a/b?c=1" continues with "&vl_uid=7".
    std::string address = url + (string(url, "?") ? "&" : "?");
    address += "vl_uid=" + uid + "&vl_app_kind=" + appKind;
    address += token ? "&vl_token=" + *token : "&vl_token_msg=" + tokenMsg;
    return address;
}

std::optional<base::Json> KRSuperPV::routerAnswer(const base::Json& reply, const std::string& uid)
{
    if (!reply.is_object() || !acceptedReply(reply))
        return std::nullopt;
    const std::string preview = text(reply, "preview");

    // For "img" the prevalue describes the picture, so the page comes from nextvalue; for "html"
    // the prevalue is the page. Another kind leaves this null, and the answer still carries the
    // link name with an empty "pv". readReply chooses the same way.
    const base::Json* value = nullptr;
    if (preview == "img")
        value = base::find(reply, "nextvalue");
    else if (preview == "html")
        value = base::find(reply, "prevalue");
    const std::string address
        = signedTarget(reply, value, uid, base::Bundle::main().infoString("app_kind")).value_or("");
    return base::Json{{"pv", address}, {"linkName", text(reply, "link_name")}};
}

bool KRSuperPV::string(std::string_view text, std::string_view character)
{
    // Searching for an empty text succeeds at position 0, so without the second test it would
    // count as found.
    return !text.empty() && !character.empty() && text.find(character) != std::string_view::npos;
}

net::HttpTask KRSuperPV::netRequestSuperPV(const std::string& address, net::HttpParams form, PassBlock block)
{
    net::HttpRequest request = net::HttpRequest::postForm(address, std::move(form));
    request.acceptableContentTypes = {"application/json"};
    request.parseJson = true;
    return transfer::send(
        std::move(request), [block = std::move(block)](const net::HttpResponse& response) {
            // Each way through this handler calls the block exactly once; a failed request, a body
            // without JSON and a refused reply all arrive as nullopt.
            if (!response.ok() || !response.json) {
                base::log(base::LogLevel::Warning, "short link: no reply: ",
                    response.error ? response.error->message : std::string("not JSON"));
                block(std::nullopt);
                return;
            }
            block(acceptedReply(*response.json) ? std::optional<base::Json>(*response.json) : std::nullopt);
        });
}

net::HttpTask KRSuperPV::startRequestSuperPV(const base::Json& parameters, TokenBlock block)
{
    return netRequestSuperPV(text(parameters, "pv"), resolveForm(parameters),
        [uid = text(parameters, "uid"), block = std::move(block)](const std::optional<base::Json>& reply) {
            block(reply ? routerAnswer(*reply, uid) : std::nullopt);
        });
}

base::Json KRSuperPV::parametersForLink(const std::string& link)
{
    const base::Json* session = base::find(*SQLDataBase::session(), "session_id");
    const std::string sessionId = session && session->is_string() ? session->get<std::string>() : "";
    const LastPosition& settings = LastPosition::shared();
    // The position travels as one form field holding JSON text, or "" when that text cannot be
    // made.
    const std::string gps
        = json::JsonString({{"gps_lng", settings.longitudeStr()}, {"gps_lat", settings.latitudeStr()}})
              .value_or("");
    return parameterWithpv(link, BrintUtil::getUdidStr(), sessionId, gps);
}

net::HttpTask KRSuperPV::startRequestSuperPV(const base::Json& parameters, CardBlock block)
{
    // The strong reference keeps the instance alive until the reply is in. It requires an instance
    // owned by a shared_ptr, as make() gives; otherwise shared_from_this throws.
    return netRequestSuperPV(text(parameters, "pv"), resolveForm(parameters),
        [self = shared_from_this(), uid = text(parameters, "uid"), block = std::move(block)](
            const std::optional<base::Json>& reply) {
            if (!reply) {
                block(nullptr);
                return;
            }
            // The fields are filled first, so the block already sees the new preview and address.
            self->readReply(*reply, uid);
            block(self);
        });
}

void KRSuperPV::readReply(const base::Json& reply, const std::string& replyUid)
{
    const std::string appKind = base::Bundle::main().infoString("app_kind");
    const double screenWidth = ui::Screen::main().size().width;
    const std::string preview = text(reply, "preview");
    const base::Json* target = nullptr;
    // Drops the preview of an earlier reply, so a reply that is neither "img" nor "html" leaves no
    // view and a zero size.
    size = {};
    view.reset();
    if (preview == "img") {
        // A prevalue that is no JSON object names no picture: no preview.
        const base::Json* prevalue = base::find(reply, "prevalue");
        base::Json picture = prevalue && prevalue->is_string()
            ? base::Json::parse(prevalue->get<std::string>(), nullptr, false)
            : base::Json();
        if (picture.is_object()) {
            const base::Json* idValue = base::find(picture, "img_id");
            const std::string imageId = idValue ? base::stringValue(*idValue) : std::string();
            double width = base::doubleValue(picture, "w");
            double height = base::doubleValue(picture, "h");
            // Never divide by a width of 0 or take a size that is not a positive finite number.
            double scaled = height * screenWidth / width;
            // A zero width has already turned the quotient into infinity or NaN, which this test
            // discards. A picture 600 wide and 400 high on a screen 300 wide gets 400 * 300 / 600
            // = 200; the fallback gives a square as wide as the screen.
            if (!(width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height)
                    && std::isfinite(scaled)))
                scaled = kFallbackPictureSide * screenWidth / kFallbackPictureSide;
            size = {screenWidth, scaled};
            auto button = ui::Button::make();
            long long tag = 0;
            std::from_chars(imageId.data(), imageId.data() + imageId.size(), tag);
            // The tag is an int, so an id beyond its range becomes 0, as does one without leading
            // digits. The delegate still gets the full id as text.
            if (tag > std::numeric_limits<int>::max() || tag < std::numeric_limits<int>::min())
                tag = 0;
            button->setTag(static_cast<int>(tag));
            // Called before view, urlStr and name are set from this reply, so the delegate has to
            // work with the arguments, not those fields.
            if (auto owner = delegate.lock())
                owner->superPVDisplayPhotoPVWithButton(*this, *button, imageId);
            // The instance owns the button through view; a strong capture here would close a cycle
            // and keep both alive.
            std::weak_ptr<KRSuperPV> weak = weak_from_this();
            button->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
                if (auto self = weak.lock())
                    self->clickedImage();
            });
            view = std::move(button);
        }
        target = base::find(reply, "nextvalue");
    } else if (preview == "html") {
        auto webView = std::make_shared<ui::WebView>(gfx::Rect(0, 0, screenWidth, kWebPreviewHeight));
        // Only prepares the web view: loading starts in loadRequest, and the height set below
        // holds until webViewDidFinishLoad measures the page.
        webView->setDelegate(weak_from_this());
        view = std::move(webView);
        size = {screenWidth, kWebPreviewHeight};
        target = base::find(reply, "prevalue");
    }

    std::optional<std::string> address;
    if (target && !target->is_null()) {
        token = text(reply, "vl_token");
        app_kind = appKind;
        uid = replyUid;
        token_msg = text(reply, "vl_token_msg");
        address = signedTarget(reply, target, uid, app_kind);
    }
    // Written for every reply, so one without a usable target clears an earlier address and
    // clickedImage then ignores taps.
    urlStr = address.value_or("");
    name = text(reply, "link_name");
}

void KRSuperPV::clickedImage()
{
    if (name.empty() || urlStr.empty())
        return;
    if (auto owner = delegate.lock())
        owner->superPVClickedImageWithInfo(*this, {{"link_name", name}, {"short_url", urlStr}});
}

void KRSuperPV::loadRequest()
{
    // The cast gives null for a picture button as well as for no view, so both are left alone.
    if (auto webView = std::dynamic_pointer_cast<ui::WebView>(view))
        webView->loadRequest({urlStr});
}

void KRSuperPV::setViewFrame(const gfx::Rect& rect)
{
    if (!view)
        return;
    // The extra width is split evenly and the centre stays put: x 10 and width 300 become x 0 and
    // width 320.
    if (std::dynamic_pointer_cast<ui::WebView>(view))
        view->setFrame({rect.origin.x - 10, rect.origin.y, rect.size.width + 20, rect.size.height});
    else
        view->setFrame(rect);
}

bool KRSuperPV::shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
    ui::WebViewNavigationType type, const ui::WebFrame& asking)
{
    // Without a living delegate the page may load.
    auto owner = delegate.lock();
    return owner ? owner->superPVWebShouldStartLoad(*this, webView, request, type, asking) : true;
}

void KRSuperPV::webViewDidFinishLoad(ui::WebView& webView)
{
    // Weak references keep a pending script from prolonging either life; if the instance or the
    // web view is gone, the answer is dropped.
    std::weak_ptr<KRSuperPV> weak = weak_from_this();
    std::weak_ptr<ui::View> weakView = webView.sharedView();
    webView.evaluateJavaScript(
        kPageHeightScript, [weak, weakView](const std::string& answer, const std::string&) {
            auto self = weak.lock();
            auto page = std::dynamic_pointer_cast<ui::WebView>(weakView.lock());
            if (!self || !page)
                return;
            // Only the height is measured, so the width becomes 0. The size is stored before the
            // delegate is told, so it can read it there.
            self->size = {0, pageHeightFromAnswer(answer)};
            if (auto owner = self->delegate.lock())
                owner->superPVWebDidFinishLoad(*self, *page);
        });
}

double KRSuperPV::pageHeightFromAnswer(const std::string& answer)
{
    double value = 0;
    const char* end = answer.data() + answer.size();
    // The whole answer must be a number: "812.6" gives 812, "812px" gives 0. The finite test is
    // needed because from_chars also reads "inf" and "nan".
    auto [at, error] = std::from_chars(answer.data(), end, value);
    if (error != std::errc() || at != end || !std::isfinite(value))
        return 0;
    return wholeLength(value);
}

double KRSuperPV::wholeLength(double value)
{
    constexpr double kLimit = 1e6;
    // NaN fails the comparison and so becomes 0; 0.7 is floored to 0 and 2000000 is cut to
    // 1000000.
    return value > 0 ? std::floor(std::min(value, kLimit)) : 0;
}
