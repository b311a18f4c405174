#pragma once

#include "richtext/core/KRCoreText.h"
#include "richtext/core/KRSuperPV.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/WebView.h"

#include <memory>
#include <string>

class KRSuperPVView;

// The owner of a link card: told when the card's height has changed and it should be laid out again.
class KRSuperPVViewDelegate {
public:
    virtual ~KRSuperPVViewDelegate() = default;
    virtual void supPVViewShouldRefresh(KRSuperPVView& view) = 0;
};

// The card of a community-site short link in post text: "加载中..." until the service has resolved the
// link, then its preview picture (a tap opens the target page) or a small web page; the plain link
// when the service could not resolve it. The state, the resolved link and the final frame live in the
// element, so the link is resolved once per element and a card rebuilt for it shows the same again.
class KRSuperPVView : public ui::Label, public ui::WebViewDelegate, public KRSuperPVDelegate {
public:
    // Failed: the answer never came or names nothing to show; the card shows the plain link.
    enum State { NotRequested = 0, Requested = 1, PictureReady = 2, WebReady = 3, Failed = 4 };
    // The width the preview picture is asked for.
    static constexpr int kPictureWidth = 400;
    static constexpr const char* kPlaceholderImage = "default_bg_open.png";

    explicit KRSuperPVView(ui::Rect frame = {});
    static std::shared_ptr<KRSuperPVView> make(ui::Rect frame = {});

    std::shared_ptr<KRCoreText> coreText;
    std::weak_ptr<KRSuperPVViewDelegate> delegate;
    // The preview picture's id.
    std::string imageID;
    // Made on first use.
    std::shared_ptr<ui::WebView> webView();
    std::shared_ptr<ui::ImageView> imageView();

    void layoutSubviews() override;
    // Sends the element's resolve request (once: the element leaves state 0).
    void getSuperPVHeight();
    void imageViewClicked();

    void superPVDisplayPhotoPVWithButton(
        KRSuperPV& pv, ui::Button& button, const std::string& imageId) override;
    bool shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
        ui::WebViewNavigationType type, const ui::WebFrame& asking) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void didFailLoadWithError(ui::WebView& webView, const std::string& error) override;

    // The scripts run in a loaded page: text size kept, links that open a new window kept in the card.
    static constexpr const char* kTextSizeScript
        = "document.getElementsByTagName('body')[0].style.webkitTextSizeAdjust= '100%'";
    static constexpr const char* kLinkScript
        = "javascript: var allLinks = document.getElementsByTagName('a');if (allLinks) {var i;for (i=0; "
          "i<allLinks.length; i++) {var link = allLinks[i];var target = link.getAttribute('target');if "
          "(target && target == '_blank'){link.setAttribute('target','_self');link.setAttribute('href','"
          "newtab:'+link.href);}}}";

private:
    void showReply(const std::shared_ptr<KRSuperPV>& pv);
    // Nothing will come for the element: it keeps the failure and the card shows the link as text.
    void fail();
    void showPlainLink();
    // The preview picture of `imageID`, over the placeholder until it comes.
    void showPicture();
    void refresh();

    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<ui::ImageView> imageView_;
};
