#pragma once

#include "ui/View.h"

// The client's rule for drags inside scroll views: a drag takes a touch away from the view holding it
// only when that view is exactly a plain button; a button subclass or any other view keeps its touch.
namespace ScrollViewTouch {

bool touchesShouldCancelInContentView(const ui::View& view);
// Makes the rule the one of every scroll view. Called once at start-up.
void install();

} // namespace ScrollViewTouch
