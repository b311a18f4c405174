#pragma once

#include "kits/ImageCache.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>
#include <string>

class KRAdView;

// Told of a skip and of a tap on the advertisement.
class KRAdViewDelegate {
public:
    virtual ~KRAdViewDelegate() = default;
    virtual void adViewIgnore(KRAdView& /*adView*/) { }
    virtual void adViewClickedAd(KRAdView& /*adView*/) { }
    virtual bool respondsToAdViewIgnore() const { return true; }
    virtual bool respondsToAdViewClickedAd() const { return true; }
};

// The full-screen splash advertisement: the picture as one big button, a skip button at the top
// right, a hidden "立即查看" bar at the bottom and, when the settings allow it, the support line.
class KRAdView : public ui::View {
public:
    static constexpr int32_t kImageWidth = 1000;

    explicit KRAdView(ui::Rect frame = {});
    // kept-uncalled: a bare advertisement view; the advertisement page makes its own at its size
    static std::shared_ptr<KRAdView> adView();

    std::weak_ptr<KRAdViewDelegate> delegate;
    // Decimal text of the picture's image id; the picture is loaded at the next layout.
    std::string imageId;
    void setImageId(std::string id);

    std::shared_ptr<ui::Button> imageBtn() const { return imageBtn_.lock(); }
    std::shared_ptr<ui::ImageView> imageIv() const { return imageIv_.lock(); }
    std::shared_ptr<ui::Button> ignoreBtn() const { return ignoreBtn_.lock(); }
    std::shared_ptr<ui::Button> intoBtn() const { return intoBtn_.lock(); }
    // Null when the settings had the support line off when the view was built.
    std::shared_ptr<ui::Label> copyrightLabel() const { return copyrightLabel_.lock(); }

    // The address the picture is loaded from, empty without a valid image id.
    std::string imageUrl() const;

    void intoBtnClick();
    void ignoreBtnClick();

    void layoutSubviews() override;

private:
    std::weak_ptr<ui::Button> imageBtn_;
    std::weak_ptr<ui::ImageView> imageIv_;
    std::weak_ptr<ui::Button> ignoreBtn_;
    std::weak_ptr<ui::Button> intoBtn_;
    std::weak_ptr<ui::Label> copyrightLabel_;
    std::string requestedUrl_;
    kits::ImageLoadToken imageLoad_;
};
