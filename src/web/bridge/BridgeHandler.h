#pragma once

#include "base/Json.h"

#include <memory>
#include <string>

namespace ui {
class ViewController;
class WebView;
} // namespace ui

namespace web {

// The bridge's larger families (files, pictures, requests, sharing, scanning, payments), which the
// dispatch hands a call it has accepted. The dispatch has already decided what the page is told;
// these only do the work and answer later. The default hands each family to its work in src/web
// (BridgeHandler.cpp); tests put a recording handler in its place.
class BridgeHandler {
public:
    using Screen = std::shared_ptr<ui::ViewController>;
    using WebViewRef = std::shared_ptr<ui::WebView>;

    virtual ~BridgeHandler() = default;

    // Attachment download or preview; "fname", "fid", "fsize", "fmd5".
    virtual void openFile(const base::Json&, const Screen&);
    // The picker for up to `maximum` pictures; answers 'choseImage' into the bridge's web view.
    virtual void choseImage(int /*maximum*/, const Screen&);
    // Uploads the picture at a "file://" address; `showBar` puts up a progress bar.
    virtual void uploadImage(bool /*showBar*/, const std::string& /*fileAddress*/, const Screen&);
    // The page's own request; "url", "method", "value", "host". Answers into `webView`.
    virtual void ajax(const base::Json&, const WebViewRef&);
    // An API action with the member's session; "action", "value", "host". Answers into `webView`.
    virtual void vlApi(const base::Json&, const WebViewRef&);
    // `action` is the share action's name (the answers' key); "imgUrl", "title", "text", "url".
    virtual void share(const std::string& /*action*/, const base::Json&, const Screen&, const WebViewRef&);
    // The scanner over the screen; `handleCode` is the call's raw address, read when the code comes.
    virtual void scanQRCode(const std::string& /*handleCode*/, const Screen&);
    // Goods for points; the purchase object.
    virtual void exchange(const base::Json&, const Screen&, const WebViewRef&);
    // Pays the web shop; the purchase object.
    virtual void pointsPay(const base::Json&, const Screen&, const WebViewRef&);
};

// The post page's share cell, as the bridge's hideShareBtn reaches it.
class BridgeShareHiding {
public:
    virtual ~BridgeShareHiding() = default;
    virtual void setHideShare(bool hide) = 0;
    virtual void hideShareCell() = 0;
};

} // namespace web
