#include "shell/KRAdVC.h"

void KRAdVC::viewDidLoad()
{
    adView = std::make_shared<KRAdView>(view()->bounds());
    adView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    adView->setImageId(imageID);
    adView->delegate = std::dynamic_pointer_cast<KRAdVC>(sharedController());
    view()->addSubview(adView);
}

void KRAdVC::viewWillAppear(bool)
{
    // Back from the advertised page.
    if (!isOpenedAd)
        return;
    auto d = delegate.lock();
    if (d && d->respondsToAdVCOpenedWithBack())
        d->adVCOpenedWithBack(*this);
}

void KRAdVC::adViewIgnore(KRAdView&)
{
    auto d = delegate.lock();
    if (d && d->respondsToAdVCIgnore())
        d->adVCIgnore(*this);
}

void KRAdVC::adViewClickedAd(KRAdView&)
{
    auto d = delegate.lock();
    if (d && d->respondsToAdVCClickedAd())
        d->adVCClickedAd(*this);
}
