/*
 * Keeps one shared progress view, made on the first request; reset takes it off its superview and
 * drops it, so the next request makes another.
 */
#include "uikit/KRVProgressHUD.h"

namespace {

std::shared_ptr<KRVProgressHUD>& instance()
{
    static std::shared_ptr<KRVProgressHUD> shared;
    return shared;
}

} // namespace

std::shared_ptr<KRVProgressHUD> KRVProgressHUD::shareInstance()
{
    auto& shared = instance();
    if (!shared)
        shared = std::make_shared<KRVProgressHUD>();
    return shared;
}

void KRVProgressHUD::reset()
{
    auto& shared = instance();
    if (shared)
        shared->removeFromSuperview();
    shared.reset();
}
