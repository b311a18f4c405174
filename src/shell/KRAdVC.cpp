/*
 * Hosts the splash view and passes its skip and tap to a weakly held delegate, each after asking
 * the matching responds method.
 */
#include "shell/KRAdVC.h"

void KRAdVC::viewDidLoad()
{
    adView_ = std::make_shared<KRAdView>(view()->bounds());
    adView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    adView_->setImageId(imageID_);
    adView_->delegate = sharedAs<KRAdVC>();
    view()->addSubview(adView_);
}

// The flag starts false, so the first appearance is silent unless adOpened() ran before it.
void KRAdVC::viewWillAppear(bool)
{
    // Back from the advertised page.
    if (!isOpenedAd_)
        return;
    auto d = delegate_.lock();
    if (d && d->respondsToAdVCOpenedWithBack())
        d->adVCOpenedWithBack(*this);
}

void KRAdVC::adViewIgnore(KRAdView&)
{
    auto d = delegate_.lock();
    if (d && d->respondsToAdVCIgnore())
        d->adVCIgnore(*this);
}

void KRAdVC::adViewClickedAd(KRAdView&)
{
    auto d = delegate_.lock();
    if (d && d->respondsToAdVCClickedAd())
        d->adVCClickedAd(*this);
}
