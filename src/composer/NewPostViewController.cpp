/*
 * Sets up a white page with a title on load, and leaves it through FirstScreen when back is
 * called.
 */
#include "composer/NewPostViewController.h"

#include "uikit/screens/FirstScreen.h"

void NewPostViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}

void NewPostViewController::back()
{
    FirstScreen::leave(*this);
}
