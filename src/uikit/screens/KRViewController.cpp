/*
 * Turns a screen's run-time type into a page name and reports its appearances under it. The
 * analytics page view opens before the screen appears and the collector's opens once it has
 * appeared; both close as it starts to leave. The logging functions are static so that screens
 * with another base can use them.
 */
#include "uikit/screens/KRViewController.h"

#include "core/stats/VLCollocInfoTool.h"
#include "kits/Analytics.h"
#include "kits/ProgressHUD.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

std::string KRViewController::pageNameOf(const std::type_info& type)
{
    int status = 0;
    // The demangler returns a buffer from malloc, so it must be released with free and not delete.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    // If demangling fails, the raw type name is used, so a page still has a name.
    std::string result = status == 0 && name ? name.get() : type.name();
    // Namespaces are ours, not part of the page's name.
    auto colon = result.rfind("::");
    // A type shown as app::HomeScreen gives HomeScreen: the cut falls two characters after the
    // last separator.
    return colon == std::string::npos ? result : result.substr(colon + 2);
}

void KRViewController::logPageWillAppear(const std::string& page)
{
    kits::Analytics::shared().beginLogPageView(page);
}

void KRViewController::logPageDidAppear(const std::string& page)
{
    VLCollocInfoTool::defaultManager().starLogPageView(page);
}

void KRViewController::logPageWillDisappear(const std::string& page)
{
    kits::Analytics::shared().endLogPageView(page);
    kits::ProgressHUD::dismiss();
    VLCollocInfoTool::defaultManager().endLogPageView(page);
}

void KRViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    logPageWillAppear(pageName());
}

void KRViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    logPageDidAppear(pageName());
}

void KRViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    logPageWillDisappear(pageName());
}
