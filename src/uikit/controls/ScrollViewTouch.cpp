/*
 * Compares exact run-time types with typeid, where a dynamic_cast would also accept button
 * subclasses, and installs that test for scroll views.
 */
#include "uikit/controls/ScrollViewTouch.h"

#include "ui/Button.h"
#include "ui/ScrollView.h"

#include <typeinfo>

namespace ScrollViewTouch {

bool touchesShouldCancelInContentView(const ui::View& view)
{
    return typeid(view) == typeid(ui::Button);
}

void install()
{
    ui::ScrollView::setTouchesShouldCancelRule(touchesShouldCancelInContentView);
}

} // namespace ScrollViewTouch
