#pragma once

#include "base/Json.h"
#include "gfx/Geometry.h"
#include "net/HttpClient.h"
#include "ui/WebView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ui {
class Button;
class View;
} // namespace ui

class KRSuperPV;

// The owner of a resolved link (the link card). Every operation is optional; the defaults answer as
// an owner that does not implement it would be answered.
class KRSuperPVDelegate {
public:
    virtual ~KRSuperPVDelegate() = default;
    // {"link_name", "short_url"} of a tapped preview picture.
    virtual void superPVClickedImageWithInfo(KRSuperPV&, const base::Json& /*info*/) { }
    virtual void superPVWebDidFinishLoad(KRSuperPV&, ui::WebView&) { }
    virtual bool superPVWebShouldStartLoad(
        KRSuperPV&, ui::WebView&, const ui::WebRequest&, ui::WebViewNavigationType, const ui::WebFrame&)
    {
        return true;
    }
    // The preview button of a picture preview and the picture's id.
    virtual void superPVDisplayPhotoPVWithButton(KRSuperPV&, ui::Button&, const std::string& /*imageId*/) { }
};

// A community-site short link resolved by the service: the request posts the member's data to the
// link itself and the reply names the target page, which is then signed with the member's id, the
// app kind and the access token. The class operations serve the link router; an instance is the
// link card's resolved link: its preview control, natural size and target address.
class KRSuperPV : public ui::WebViewDelegate, public std::enable_shared_from_this<KRSuperPV> {
public:
    // {"pv": target address or "", "linkName": display name}; nullopt when there was no usable reply.
    using TokenBlock = std::function<void(const std::optional<base::Json>& answer)>;

    // {"pv": link, "uid": uid, "s_id": session id, "gps": position JSON text}.
    static base::Json parameterWithpv(
        const std::string& pv, const std::string& uid, const std::string& sid, const std::string& gps);
    // parameterWithpv of the link with the current member or device id, the stored session id and the
    // last position.
    static base::Json parametersForLink(const std::string& link);
    // The router's request: posts the parameters (without "pv", with the app kind, the secret key and
    // "pvret" = "json") to the link; `block` runs once on the main loop. Cancelling the task drops the
    // answer.
    static net::HttpTask startRequestSuperPV(const base::Json& parameters, TokenBlock block);

    // The reply of the link, or nullopt for a failed request or a reply whose "ret" is not a non-zero
    // whole number.
    using PassBlock = std::function<void(const std::optional<base::Json>& reply)>;
    // The resolve POST of the router and the link card: the form goes to the link itself.
    static net::HttpTask netRequestSuperPV(const std::string& address, net::HttpParams form, PassBlock block);

    // Whether the link's reply is taken: its "ret" is a whole number other than 0 (a number, not a text).
    static bool acceptedReply(const base::Json& reply);
    // The reply of the link as the router reads it: nullopt unless "ret" is a non-zero whole number.
    static std::optional<base::Json> routerAnswer(const base::Json& reply, const std::string& uid);
    // "url" followed by "?" (or "&" when it has a query) and the vl_ parameters; the token message
    // stands in for a missing token. Values go in as they are.
    static std::string getTokenSuperPV(const std::string& url, const std::string& uid,
        const std::string& appKind, const std::optional<std::string>& token, const std::string& tokenMsg);
    // Whether one of the text's characters is `character` (a one-character text); false for "".
    static bool string(std::string_view text, std::string_view character);

    // ---- The card's resolved link ----

    // The picture preview's size when its reply gives no usable width and height.
    static constexpr double kFallbackPictureSide = 300;
    // A web preview's size before its page has loaded.
    static constexpr double kWebPreviewHeight = 40;

    static std::shared_ptr<KRSuperPV> make() { return std::make_shared<KRSuperPV>(); }

    std::weak_ptr<KRSuperPVDelegate> delegate;
    // The target page with identity and token; empty when none.
    std::string urlStr;
    // A button for a picture preview, a web view for a web preview, none otherwise.
    std::shared_ptr<ui::View> view;
    std::string name;
    std::string uid;
    std::string app_kind;
    std::string token;
    std::string token_msg;
    // The preview's natural size.
    gfx::Size size;

    // {"pv": this} once the reply has been read; nullptr when there was none.
    using CardBlock = std::function<void(const std::shared_ptr<KRSuperPV>& pv)>;
    // The card's request: the same form and request as the router's; the link is kept alive until its
    // completion has run, once.
    net::HttpTask startRequestSuperPV(const base::Json& parameters, CardBlock block);
    // Fills the fields from an accepted reply (the completion's part of startRequestSuperPV).
    void readReply(const base::Json& reply, const std::string& uid);

    // The preview button's action.
    void clickedImage();
    // When `view` is a web view, loads `urlStr` in it.
    // kept-uncalled: the link's own preview; the card shows it in views of its own instead
    void loadRequest();
    // Gives `view` the rectangle; a web view 10 points further left and 20 points wider.
    // kept-uncalled: the link's own preview; the card shows it in views of its own instead
    void setViewFrame(const gfx::Rect& rect);

    bool shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
        ui::WebViewNavigationType type, const ui::WebFrame& asking) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;

    // The height script of a page in a web preview, and its answer as a whole number of points (0 for
    // anything but a finite number ≥ 0).
    static constexpr const char* kPageHeightScript
        = "javascript: Math.max(document.body.scrollHeight,document.documentElement.scrollHeight);";
    static double pageHeightFromAnswer(const std::string& answer);
    // A length cut to a whole number of points: 0 for NaN and negatives, at most a million.
    static double wholeLength(double value);
};
