#pragma once

#include "uikit/controls/KRWebProgressView.h"

#include <memory>

// The thin bar the friends pages show while a request runs: it creeps by 0.001 every 0.01 s while the
// request is out, then fills by 0.1 every 0.01 s and hides.
namespace progressline {

inline constexpr double kStepInterval = 0.01;
inline constexpr double kCreepStep = 0.001;
inline constexpr double kFillStep = 0.1;

// A hidden bar across the top of a page `width` wide.
std::shared_ptr<KRWebProgressView> make(double width);
// Shows the bar from 0 (a clear track, alpha 0.6), stopping whatever ran before.
void show(KRWebProgressView& bar);
void dismiss(KRWebProgressView& bar);

} // namespace progressline
