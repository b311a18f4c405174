/*
 * Sets up a titled search page that hides the bottom bar when pushed, and hands a search's channel
 * results on to the page that lists them all.
 */
#include "discover/HNPSearchViewController.h"

#include "core/util/QLLocalizable.h"
#include "uikit/screens/FirstScreen.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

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

void HNPSearchViewController::openMoreChannels(const std::string& searchStr, const base::Json& channelRecords)
{
    // Anything but an array, null included, is sent on as an empty array, so the route receives a
    // list.
    base::Json channels = base::Json::array();
    if (channelRecords.is_array())
        channels = channelRecords;
    ScreenRouter::shared().open(routes::kMoreChannels, {{"searchStr", searchStr}, {"channels", channels}},
        sharedController(), ScreenRouter::How::Push);
    // Ends editing so that the keyboard does not stay up over the pushed page.
    if (auto field = view())
        field->endEditing(true);
}
