#pragma once

#include "ui/ViewController.h"

#include <string>
#include <typeinfo>

// The base of most screens: a page view in the analytics client and in the usage collector for
// every appearance, under the screen's class name, and the progress HUD dismissed on the way out.
// Subclasses call these three first, as they would the platform's.
class KRViewController : public ui::ViewController {
public:
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The actual screen's class name.
    std::string pageName() const { return pageNameOf(typeid(*this)); }
    static std::string pageNameOf(const std::type_info& type);
    static void logPageWillAppear(const std::string& page);
    static void logPageDidAppear(const std::string& page);
    static void logPageWillDisappear(const std::string& page);
};
