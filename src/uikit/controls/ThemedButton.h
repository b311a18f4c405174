#pragma once

#include "ui/Button.h"

#include <memory>
#include <string>

// A filled button in the community's theme colour with a white title and rounded, clipped corners.
std::shared_ptr<ui::Button> themedButton(ui::Rect frame, const std::string& title, double cornerRadius = 4);
