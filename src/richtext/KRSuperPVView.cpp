#include "richtext/public/KRSuperPVView.h"

#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/KRHtmlToApp.h"
#include "web/Routes.h"

#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/ViewController.h"

#include <charconv>

KRSuperPVView::KRSuperPVView(ui::Rect frame)
    : ui::Label(frame)
{
    setText(QLLocalizable::localizedString("加载中..."));
    setFont(gfx::Font::systemFont(ui::Screen::main().size().width > 400 ? 13 : 12));
    setTextColor(ui::Color::rgb(120, 120, 120));
    setTextAlignment(gfx::TextAlignment::Center);
    setUserInteractionEnabled(true);
}

std::shared_ptr<KRSuperPVView> KRSuperPVView::make(ui::Rect frame)
{
    return std::make_shared<KRSuperPVView>(frame);
}

std::shared_ptr<ui::WebView> KRSuperPVView::webView()
{
    if (!webView_) {
        // A resolved element keeps its page in its preview's web view: a card rebuilt for it (its
        // row made again) shows the loaded page at once instead of loading it again.
        if (coreText && coreText->kindData)
            webView_ = std::dynamic_pointer_cast<ui::WebView>(coreText->kindData->view);
        if (!webView_)
            webView_ = std::make_shared<ui::WebView>();
        webView_->scrollEnabled = false;
        webView_->setDelegate(std::static_pointer_cast<KRSuperPVView>(shared_from_this()));
        addSubview(webView_);
    }
    return webView_;
}

std::shared_ptr<ui::ImageView> KRSuperPVView::imageView()
{
    if (!imageView_) {
        imageView_ = std::make_shared<ui::ImageView>();
        imageView_->setUserInteractionEnabled(true);
        std::weak_ptr<Responder> weak = weak_from_this();
        imageView_->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
                if (auto self = std::static_pointer_cast<KRSuperPVView>(weak.lock()))
                    self->imageViewClicked();
            }));
        addSubview(imageView_);
    }
    return imageView_;
}

void KRSuperPVView::layoutSubviews()
{
    ui::Label::layoutSubviews();
    if (!coreText)
        return;
    if (coreText->state == NotRequested) {
        getSuperPVHeight();
        return;
    }
    if (coreText->state == Failed) {
        showPlainLink();
        return;
    }
    if (!coreText->kindData)
        return;
    const gfx::Rect& rect = coreText->rect;
    if (coreText->state == Requested) {
        // The card that started the element's page was dropped with its row: this one listens for
        // the page instead, and measures it at once when it loaded while nobody listened.
        auto page = std::dynamic_pointer_cast<ui::WebView>(coreText->kindData->view);
        if (!page || page == webView_)
            return;
        webView()->setFrame({5, 0, rect.size.width - 10, rect.size.height});
        if (!page->isLoading() && page->request())
            webViewDidFinishLoad(*page);
    } else if (coreText->state == PictureReady) {
        // A card rebuilt for a resolved element (a row made again) has no picture of its own yet.
        const bool rebuilt = !imageView_;
        imageView()->setFrame({0, 4, rect.size.width, rect.size.height - 8});
        if (rebuilt) {
            // The resolved preview keeps its picture id as its button's tag.
            if (imageID.empty())
                if (auto button = std::dynamic_pointer_cast<ui::Button>(coreText->kindData->view))
                    imageID = std::to_string(button->tag());
            showPicture();
        }
    } else if (coreText->state == WebReady) {
        webView()->setFrame({5, 0, rect.size.width - 10, rect.size.height});
    }
}

void KRSuperPVView::showPicture()
{
    long long id = 0;
    std::from_chars(imageID.data(), imageID.data() + imageID.size(), id);
    kits::setImage(*imageView(), ApiUrl::getImageUrlStrFromID(id, kPictureWidth),
        gfx::Image::named(kPlaceholderImage).value_or(gfx::Image()));
}

void KRSuperPVView::getSuperPVHeight()
{
    if (!coreText)
        return;
    coreText->state = Requested;
    auto pv = KRSuperPV::make();
    auto self = std::static_pointer_cast<KRSuperPVView>(shared_from_this());
    pv->delegate = std::static_pointer_cast<KRSuperPVDelegate>(self);
    // The card lives until its element has its answer, as a card scrolled away must still record it.
    pv->startRequestSuperPV(
        KRSuperPV::parametersForLink(coreText->string), [self](const std::shared_ptr<KRSuperPV>& answer) {
            if (answer)
                self->showReply(answer);
            else
                self->fail();
        });
}

void KRSuperPVView::showReply(const std::shared_ptr<KRSuperPV>& pv)
{
    if (!coreText)
        return;
    gfx::Rect& rect = coreText->rect;
    if (std::dynamic_pointer_cast<ui::Button>(pv->view)) {
        // A card no owner shows any more has no one to give its new height to.
        if (!delegate.lock())
            return;
        coreText->kindData = pv;
        const double ratio = pv->size.width > 0 ? pv->size.height / pv->size.width : 0;
        rect.size.height = KRSuperPV::wholeLength(KRSuperPV::wholeLength(rect.size.width) * ratio);
        coreText->state = PictureReady;
        showPicture();
        refresh();
    } else if (std::dynamic_pointer_cast<ui::WebView>(pv->view)) {
        coreText->kindData = pv;
        auto page = webView();
        // The element keeps the page this card shows (one made before the answer came, too).
        pv->view = page;
        page->setFrame({5, 0, rect.size.width - 10, rect.size.height});
        if (pv->urlStr.empty()) {
            fail();
        } else {
            if (!page->isLoading())
                page->loadRequest({pv->urlStr});
            // A card its row dropped while it waited: the row's new card takes the page over.
            if (!superview())
                refresh();
        }
    } else {
        fail();
    }
}

void KRSuperPVView::fail()
{
    if (!coreText)
        return;
    coreText->state = Failed;
    coreText->kindData.reset();
    if (webView_) {
        webView_->setDelegate({});
        webView_->removeFromSuperview();
        webView_.reset();
    }
    showPlainLink();
}

void KRSuperPVView::showPlainLink()
{
    if (!coreText)
        return;
    setText(coreText->string);
    setTextAlignment(gfx::TextAlignment::Left);
    setNumberOfLines(0);
}

void KRSuperPVView::refresh()
{
    if (auto owner = delegate.lock())
        owner->supPVViewShouldRefresh(*this);
}

void KRSuperPVView::superPVDisplayPhotoPVWithButton(KRSuperPV&, ui::Button&, const std::string& imageId)
{
    imageID = imageId;
}

void KRSuperPVView::webViewDidFinishLoad(ui::WebView& page)
{
    page.evaluateJavaScript(kTextSizeScript);
    page.evaluateJavaScript(kLinkScript);
    std::weak_ptr<Responder> weak = weak_from_this();
    page.evaluateJavaScript(
        KRSuperPV::kPageHeightScript, [weak](const std::string& answer, const std::string&) {
            auto self = std::static_pointer_cast<KRSuperPVView>(weak.lock());
            if (!self)
                return;
            if (self->coreText && self->coreText->kindData) {
                gfx::Rect& rect = self->coreText->rect;
                const double height = KRSuperPV::pageHeightFromAnswer(answer);
                // The same height again (a link followed inside the card) changes nothing: asking the
                // row to be made again would only cost a rebuild.
                if (self->coreText->state == WebReady && rect.size.height == height)
                    return;
                rect.size.height = height;
                // A card at the column's edge reaches past the page's own margins.
                if (rect.origin.x == 0) {
                    rect.origin.x = -10;
                    rect.size.width += 20;
                }
                self->coreText->state = WebReady;
            }
            self->refresh();
        });
}

void KRSuperPVView::didFailLoadWithError(ui::WebView&, const std::string&)
{
    // A page that never showed leaves the card nothing to show; one already shown keeps its place.
    if (coreText && coreText->state == Requested)
        fail();
}

bool KRSuperPVView::shouldStartLoadWithRequest(
    ui::WebView& page, const ui::WebRequest& request, ui::WebViewNavigationType, const ui::WebFrame& asking)
{
    auto postPage = ScreenRouter::screenOnShow(routes::kPost);
    if (!postPage)
        return true;
    return !KRHtmlToApp::isSupPVRuleWithUrlStr(
        request.url, postPage, std::static_pointer_cast<ui::WebView>(page.sharedView()), asking);
}

void KRSuperPVView::imageViewClicked()
{
    if (!coreText || !coreText->kindData)
        return;
    KRHtmlToApp::toWebVCWithUrlStr(coreText->kindData->urlStr, ScreenRouter::screenOnShow(routes::kPost));
}
