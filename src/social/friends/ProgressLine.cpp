/*
 * Runs the thin request bar on top of KRWebProgressView: make builds it hidden, show starts a slow
 * creep from zero, and dismiss starts the quick fill, each run being set by a velocity derived
 * from the wanted step.
 */
#include "social/friends/ProgressLine.h"

#include "uikit/support/Tint.h"

namespace progressline {

namespace {

// The bar's loops add velocity × 0.01 a step.
constexpr double kCreepVelocity = kCreepStep / 0.01;
// The creep comes to 0.001 / 0.01 = 0.1 and the fill to 0.1 / 0.01 = 10, a hundred times as fast.
constexpr double kFillVelocity = kFillStep / 0.01;

} // namespace

std::shared_ptr<KRWebProgressView> make(double width)
{
    auto bar = std::make_shared<KRWebProgressView>(ui::ProgressViewStyle::Bar, ui::Rect{0, 0, width, 2});
    bar->stepInterval = kStepInterval;
    bar->progressTintColor = Tint::themeColorOrDefault();
    bar->setHidden(true);
    return bar;
}

void show(KRWebProgressView& bar)
{
    bar.trackTintColor = ui::Color::clear();
    bar.setAlpha(0.6);
    bar.setProgress(0);
    bar.stepInterval = kStepInterval;
    bar.startProgressWithVelocity(kCreepVelocity);
}

void dismiss(KRWebProgressView& bar)
{
    bar.endProgressWithVelocity(kFillVelocity);
}

} // namespace progressline
