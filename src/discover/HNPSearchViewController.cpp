#include "discover/HNPSearchViewController.h"

#include "core/util/QLLocalizable.h"
#include "uikit/screens/FirstScreen.h"

HNPSearchViewController::HNPSearchViewController()
    : KRTableViewController(ui::TableViewStyle::Plain)
{
    setTitle(localized("搜索"));
    hidesBottomBarWhenPushed = true;
}

void HNPSearchViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    FirstScreen::showTitle(*this);
}
