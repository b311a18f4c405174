/*
 * Shows a titled white page, with a default title when the opener has not set one.
 */
#include "channeladmin/PindaoFansViewController.h"

#include "core/util/QLLocalizable.h"
#include "uikit/screens/FirstScreen.h"

void PindaoFansViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    if (title().empty())
        setTitle(localized("频道粉丝"));
    FirstScreen::showTitle(*this);
}
