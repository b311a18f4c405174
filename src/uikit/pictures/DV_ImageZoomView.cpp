/*
 * Shows one picture at a time in three nested layers: a scroll view, a container that it zooms,
 * and an image view inside that carries the rotation. A picture arrives by address or by name, and
 * both ways end in setImageViewWithImg, which undoes the turn, fits the picture, resets the zoom
 * and centres it. Later zooming comes back through scrollViewDidZoom, which centres it again.
 * Callbacks that can outlive the page hold it weakly, and the layers exist only after build(), so
 * the page has to come from make().
 */
#include "uikit/pictures/DV_ImageZoomView.h"

#include "base/NotificationCenter.h"
#include "core/util/QLLocalizable.h"
#include "kits/PhotoAlbum.h"
#include "ui/Application.h"
#include "ui/Window.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<DV_ImageZoomView> DV_ImageZoomView::make(ui::Rect frame)
{
    auto page = std::make_shared<DV_ImageZoomView>(frame);
    // build() hands out shared and weak handles to the page, which need an owning shared_ptr, so
    // it can't run inside the constructor.
    page->build();
    return page;
}

DV_ImageZoomView::DV_ImageZoomView(ui::Rect frame)
    : ui::View(frame)
{
}

void DV_ImageZoomView::build()
{
    const ui::Size size = bounds().size;
    setBackgroundColor(ui::Color::black());
    setClipsToBounds(true);

    scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, size.width, size.height});
    scrollView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    scrollView_->showsHorizontalScrollIndicator = false;
    scrollView_->showsVerticalScrollIndicator = false;
    scrollView_->bounces = false;
    scrollView_->setDelegate(sharedAs<ui::ScrollViewDelegate>());
    scrollView_->minimumZoomScale = 1;
    scrollView_->maximumZoomScale = kMaximumZoom;
    addSubview(scrollView_);

    containerView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, size.width, size.height});
    containerView_->setUserInteractionEnabled(true);
    scrollView_->addSubview(containerView_);
    imageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, size.width, size.height});
    imageView_->setClipsToBounds(true);
    containerView_->addSubview(imageView_);
    // The unturned transform is kept so that the next picture can start upright after
    // rotationAngle.
    oldTransform_ = imageView_->transform();
    scrollView_->setZoomScale(1);

    // The page owns the container and the container its recognizers, so a strong handle in the tap
    // handler would keep the page alive in a cycle.
    std::weak_ptr<ui::View> weak = sharedView();
    auto onTap = [weak](ui::GestureRecognizer& recognizer) {
        if (auto page = std::static_pointer_cast<DV_ImageZoomView>(weak.lock()))
            page->TapsAction(static_cast<ui::TapGestureRecognizer&>(recognizer));
    };
    doubleTap_ = std::make_shared<ui::TapGestureRecognizer>(onTap);
    doubleTap_->numberOfTapsRequired = 2;
    containerView_->addGestureRecognizer(doubleTap_);
    auto singleTap = std::make_shared<ui::TapGestureRecognizer>(onTap);
    // The single tap waits until a double tap is ruled out; otherwise zooming would also post
    // kClickedPicture.
    singleTap->requireGestureRecognizerToFail(doubleTap_);
    containerView_->addGestureRecognizer(singleTap);

    progress_ = std::make_shared<MZProgressView>(ui::Rect{0, (size.height - 2) / 2, size.width, 3});
    progress_->setProgress(0);
    progress_->setHidden(true);
    progress_->innerColor = ui::Color::rgb(0, 122, 255);
    progress_->emptyColor = ui::Color::white(1);
    addSubview(progress_);
}

// setImageViewWithImg fits to the page's bounds, so the new size counts for the next picture
// shown.
void DV_ImageZoomView::resetViewFrame(const ui::Rect& frame)
{
    setFrame(frame);
    const ui::Rect box{0, 0, frame.width(), frame.height()};
    scrollView_->setFrame(box);
    containerView_->setFrame(box);
    progress_->setFrame({15, (frame.height() - 2) / 2, frame.width() - 30, 2});
    progress_->setHidden(false);
}

std::string DV_ImageZoomView::watermarkedUrl(const std::string& url)
{
    if (url.find("is_watermark") != std::string::npos)
        return url;
    // "a.jpg" becomes "a.jpg?is_watermark=2" and "a.jpg?w=1" becomes "a.jpg?w=1&is_watermark=2".
    return url + (url.find('?') == std::string::npos ? "?" : "&") + "is_watermark=2";
}

void DV_ImageZoomView::uddateImageWithUrl(const std::string& url)
{
    // Scrolling stays off while the page is blank; setImageViewWithImg turns it on again.
    scrollView_->setScrollEnabled(false);
    imageView_->setImage({});
    downImgUrl_ = watermarkedUrl(url);
    // A page is reused for the next address: the earlier load must not land on it.
    load_.cancel();

    auto& cache = kits::ImageCache::shared();
    // A cached picture needs no bar. Otherwise the bar is left as it was: hidden since build()
    // unless resetViewFrame has shown it.
    if (cache.hasCached(downImgUrl_))
        progress_->setHidden(true);
    std::weak_ptr<ui::View> weak = sharedView();
    load_ = cache.load(
        downImgUrl_, kits::ImageOptionsNone,
        [weak](int64_t received, int64_t expected) {
            auto page = std::static_pointer_cast<DV_ImageZoomView>(weak.lock());
            // An unknown size gives a negative fraction: an empty bar.
            if (page && expected != 0)
                page->progress_->setProgress(static_cast<float>(static_cast<double>(received) / expected));
        },
        [weak](const std::optional<gfx::Image>& image, const std::optional<kits::ImageError>&, bool) {
            auto page = std::static_pointer_cast<DV_ImageZoomView>(weak.lock());
            if (!page)
                return;
            page->progress_->setHidden(true);
            // A failed load hides the bar and leaves the page blank with scrolling off.
            if (image)
                page->setImageViewWithImg(*image);
        });
}

void DV_ImageZoomView::updateImage(const std::string& name)
{
    // A download still under way would otherwise replace the named picture when it lands.
    load_.cancel();
    downImgUrl_.clear();
    setImageViewWithImg(gfx::Image::named(name).value_or(gfx::Image()));
}

void DV_ImageZoomView::setImage(const gfx::Image& image)
{
    if (!imageView_) {
        imageView_ = std::make_shared<ui::ImageView>();
        imageView_->setClipsToBounds(true);
        containerView_->addSubview(imageView_);
    }
    imageView_->setImage(image);
}

gfx::Size DV_ImageZoomView::newSizeByoriginalSize(gfx::Size original, gfx::Size maxSize)
{
    const double w = original.width, h = original.height;
    // Written as a negated test so that NaN is caught along with zero and negative sizes.
    if (!(w > 0) || !(h > 0))
        return {0, 0};
    if (w <= maxSize.width && h <= maxSize.height)
        return {w, h};
    // For a page of 320 by 568, a 1000 by 500 picture gets factor 0.32 and becomes 320 by 160. A
    // 300 by 1136 picture is too tall only: its factor exceeds 1, but the height check then holds
    // as well, giving 150 by 568 and no enlargement.
    const double factor = maxSize.width / w;
    if (h * factor > maxSize.height)
        return {w * maxSize.height / h, maxSize.height};
    return {maxSize.width, h * factor};
}

void DV_ImageZoomView::setImageViewWithImg(const gfx::Image& image)
{
    scrollView_->setScrollEnabled(true);
    progress_->setHidden(true);
    setImage(image);
    // The turn is undone first, so the frame below is set on an upright view.
    imageView_->setTransform(oldTransform_);

    const gfx::Size fitted = newSizeByoriginalSize(image.size(), bounds().size);
    imageView_->setFrame({0, 0, fitted.width, fitted.height});
    scrollView_->setZoomScale(1);
    scrollView_->setContentOffset({0, 0});
    // Only the container's size is taken from the picture; its position comes from
    // centerContainer().
    containerView_->setBounds(imageView_->bounds());
    scrollView_->setZoomScale(scrollView_->minimumZoomScale);
    // Called directly because the zoom may already be at its minimum, with no change to report.
    centerContainer();
}

bool DV_ImageZoomView::isViewing() const
{
    return scrollView_->zoomScale() != scrollView_->minimumZoomScale;
}

void DV_ImageZoomView::scrollViewDidZoom(ui::ScrollView&)
{
    centerContainer();
}

void DV_ImageZoomView::centerContainer()
{
    const ui::Rect box = scrollView_->bounds();
    const ui::EdgeInsets inset = scrollView_->contentInset();
    const ui::Size size = containerView_->frame().size;
    // The container's frame includes the zoom. In a 320 by 568 box without insets, a 320 by 160
    // picture gets y = 204 and centre (160, 284). At zoom 5 it is 1600 by 800, both margins clamp
    // to 0 and its corner sits at the content's origin, so no edge lies at a negative offset.
    const double x = std::max(0.0, (box.width() - inset.left - inset.right - size.width) / 2);
    const double y = std::max(0.0, (box.height() - inset.top - inset.bottom - size.height) / 2);
    containerView_->setCenter({x + size.width / 2, y + size.height / 2});
}

void DV_ImageZoomView::TapsAction(ui::TapGestureRecognizer& tap)
{
    // Both recognizers share this handler and are told apart by the taps they require.
    if (tap.numberOfTapsRequired == 1) {
        base::NotificationCenter::defaultCenter().post(kClickedPicture);
        return;
    }
    const double scale = scrollView_->zoomScale();
    // A pinch to 3 still counts as not fully zoomed, so a double tap goes on to 5; from 5 it
    // returns to 1.
    if (scale >= scrollView_->minimumZoomScale && scale < scrollView_->maximumZoomScale)
        scrollView_->setZoomScale(scrollView_->maximumZoomScale, true);
    else
        scrollView_->setZoomScale(scrollView_->minimumZoomScale, true);
}

void DV_ImageZoomView::rotationAngle(int degrees)
{
    std::weak_ptr<ui::View> weak = sharedView();
    ui::View::animate(kRotationDuration, [weak, degrees] {
        auto page = std::static_pointer_cast<DV_ImageZoomView>(weak.lock());
        if (!page)
            return;
        // The turn adds to the current one, so two calls with 90 give 180. It is applied to the
        // image view, leaving the container's transform to the zoom.
        page->imageView_->setTransform(page->imageView_->transform().rotated(degrees * M_PI / 180));
        page->scrollView_->setZoomScale(page->scrollView_->minimumZoomScale);
    });
}

void DV_ImageZoomView::savePicture()
{
    const gfx::Image picture = image();
    // The image is cleared when a load starts, so saving before it lands brings the message
    // instead.
    if (picture.isNull()) {
        showTextOnly(QLLocalizable::localizedString("图片未加载完，请稍后！"));
        return;
    }
    saveImageToPhotos(picture);
}

void DV_ImageZoomView::saveImageToPhotos(const gfx::Image& image)
{
    std::weak_ptr<ui::View> weak = sharedView();
    kits::PhotoAlbum::shared().saveImage(image, [weak](const std::string& error) {
        auto page = std::static_pointer_cast<DV_ImageZoomView>(weak.lock());
        // An empty error string means the picture was saved.
        const std::string text
            = QLLocalizable::localizedString(error.empty() ? "保存图片成功" : "保存图片失败");
        // The member asked for it: the outcome is told even when the page has gone.
        if (page)
            page->showTextOnly(text);
        else
            showTextOverWindow(text);
    });
}

void DV_ImageZoomView::showTextOnly(const std::string& text)
{
    // The page holds the HUD weakly, so hud() answers null once its other owners let it go.
    hud_ = showTextOverWindow(text);
}

std::shared_ptr<kits::ProgressHUD> DV_ImageZoomView::showTextOverWindow(const std::string& text)
{
    auto window = ui::Application::shared().keyWindow();
    // With no key window the text is dropped and the caller gets null.
    if (!window)
        return nullptr;
    auto hud = kits::ProgressHUD::showHUDAddedTo(window, true);
    hud->setMode(kits::ProgressHUD::Mode::Text);
    hud->setLabelText(text);
    hud->setMargin(10);
    hud->removeFromSuperViewOnHide = true;
    hud->hide(true, kTextDuration);
    return hud;
}
