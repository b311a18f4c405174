#pragma once

#include "kits/ImageCache.h"
#include "kits/ProgressHUD.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"
#include "uikit/pictures/MZProgressView.h"

#include <memory>
#include <string>

// One picture full size on black: downloaded with a thin progress bar, fitted into the page, zoomed
// by pinch or double tap up to five times, turned in quarter turns and saved to the photo album. A
// single tap is broadcast for the viewer around it. Make it with make().
class DV_ImageZoomView : public ui::View, public ui::ScrollViewDelegate {
public:
    static constexpr const char* kClickedPicture = "clickedPictureInDV_ImageZoomView";
    static constexpr double kMaximumZoom = 5;
    static constexpr double kRotationDuration = 0.2;
    static constexpr double kTextDuration = 3;

    static std::shared_ptr<DV_ImageZoomView> make(ui::Rect frame);
    explicit DV_ImageZoomView(ui::Rect frame);

    // The page's new frame; the bar shows again, centred across it.
    void resetViewFrame(const ui::Rect& frame);
    // Loads and shows the picture of an address (after the watermark rule).
    void uddateImageWithUrl(const std::string& url);
    // A picture of the bundle by name.
    // kept-uncalled: a bundle picture by name; every viewer shows pictures by address
    void updateImage(const std::string& name);
    // Shows a picture at its fitted size, upright and unzoomed.
    void setImageViewWithImg(const gfx::Image& image);

    // An address that does not say which watermark it wants gets "is_watermark=2".
    static std::string watermarkedUrl(const std::string& url);
    // The picture's size in the page: never enlarged, shrunk to fit keeping its proportions.
    static gfx::Size newSizeByoriginalSize(gfx::Size original, gfx::Size maxSize);

    // Turns the picture further by the degrees (clockwise positive) and unzooms.
    void rotationAngle(int degrees);
    // Saves the picture to the photo album and says how it went.
    void savePicture();
    void saveImageToPhotos(const gfx::Image& image);
    // A text-only HUD over the application's window for three seconds.
    void showTextOnly(const std::string& text);
    static std::shared_ptr<kits::ProgressHUD> showTextOverWindow(const std::string& text);

    const std::string& downImgUrl() const { return downImgUrl_; }
    gfx::Image image() const { return imageView_ ? imageView_->image() : gfx::Image(); }
    void setImage(const gfx::Image& image);
    // kept-uncalled: whether the picture is zoomed, for the viewer around it; no viewer asks yet
    bool isViewing() const;
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::ImageView>& containerView() const { return containerView_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<MZProgressView>& progress() const { return progress_; }
    std::shared_ptr<kits::ProgressHUD> hud() const { return hud_.lock(); }

    void TapsAction(ui::TapGestureRecognizer& tap);

    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView&) override { return containerView_; }
    void scrollViewDidZoom(ui::ScrollView& scrollView) override;

private:
    void build();
    void centerContainer();

    std::string downImgUrl_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::ImageView> containerView_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<MZProgressView> progress_;
    std::weak_ptr<kits::ProgressHUD> hud_;
    gfx::AffineTransform oldTransform_;
    std::shared_ptr<ui::TapGestureRecognizer> doubleTap_;
    kits::ImageLoadToken load_;
};
