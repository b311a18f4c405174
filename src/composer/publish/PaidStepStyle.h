#pragma once

#include "gfx/Color.h"

// The paid step's colours, shared by its layout and the parts of its screen.
namespace paid_step_style {

inline const gfx::Color kPaidBlue = gfx::Color::rgb(30, 190, 240);
inline const gfx::Color kPaidGrey = gfx::Color::rgb(120, 120, 120);
inline const gfx::Color kPaidWhite = gfx::Color::white(1);
inline const gfx::Color kPaidCountGrey = gfx::Color::rgb(239, 239, 239);
inline const gfx::Color kPaidStepperBorder = gfx::Color::rgb(213, 213, 213);
inline const gfx::Color kPaidSummaryBorder = gfx::Color::rgb(220, 220, 220);
inline const gfx::Color kPaidRed = gfx::Color::rgb(255, 0, 0);
inline const gfx::Color kPaidInk = gfx::Color::rgb(50, 50, 50);

} // namespace paid_step_style
