#pragma once

#include "shell/KRAdView.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>
#include <utility>

class KRAdVC;

// The application's side of the splash: skip, tap, and the return from the advertised page.
class KRAdVCDelegate {
public:
    virtual ~KRAdVCDelegate() = default;
    virtual void adVCIgnore(KRAdVC& /*adVC*/) { }
    virtual void adVCClickedAd(KRAdVC& /*adVC*/) { }
    virtual void adVCOpenedWithBack(KRAdVC& /*adVC*/) { }
    virtual bool respondsToAdVCIgnore() const { return true; }
    virtual bool respondsToAdVCClickedAd() const { return true; }
    virtual bool respondsToAdVCOpenedWithBack() const { return true; }
};

// The splash advertisement page. Its delegate decides what skip and tap do; the page only reports
// them, and reports coming back once the advertised page it opened (`isOpenedAd`) goes away.
class KRAdVC : public ui::ViewController, public KRAdViewDelegate {
public:
    // `imageID` is handed to the view when it loads.
    KRAdVC(std::string imageID, std::weak_ptr<KRAdVCDelegate> delegate)
        : delegate_(std::move(delegate))
        , imageID_(std::move(imageID))
    {
    }

    const std::string& imageID() const { return imageID_; }
    const std::shared_ptr<KRAdView>& adView() const { return adView_; }
    // The advertised page opened over the splash: coming back is reported.
    void adOpened() { isOpenedAd_ = true; }
    bool isOpenedAd() const { return isOpenedAd_; }

    // Portrait only, though it may rotate.
    bool shouldAutorotate() const { return true; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void adViewIgnore(KRAdView& adView) override;
    void adViewClickedAd(KRAdView& adView) override;

private:
    std::weak_ptr<KRAdVCDelegate> delegate_;
    std::string imageID_;
    bool isOpenedAd_ = false;
    std::shared_ptr<KRAdView> adView_;
};
