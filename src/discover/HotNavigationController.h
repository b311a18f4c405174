#pragma once

#include "ui/NavigationController.h"

#include <string>

// The navigation-channel pager as a tab of the older tab bar: a navigation controller over the pager
// page. A first version: the page shows its title.
class HotNavigationController : public ui::NavigationController {
public:
    HotNavigationController();
    // Titles the pager page too.
    void setTitle(std::string title) override;
};
