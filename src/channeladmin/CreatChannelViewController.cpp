/*
 * Shows a titled white page; the constructor sets the title first because viewDidLoad reads it
 * back to build the navigation bar's title view.
 */
#include "channeladmin/CreatChannelViewController.h"

#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/screens/FirstScreen.h"

CreatChannelViewController::CreatChannelViewController()
{
    setTitle(localized("创建频道"));
    hidesBottomBarWhenPushed = true;
}

void CreatChannelViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    navigationItem().setTitleView(QuilTools::getNavTitleView(title()));
    FirstScreen::showTitle(*this);
}
