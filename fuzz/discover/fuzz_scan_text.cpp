// Any text as a scanned code's result: only an http(s) address opens a page; anything else is shown
// in an alert and loads nothing.
#include "discover/scan/ScanViewController.h"

#include "FuzzEntry.h"
#include "FuzzHome.h"

#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fuzz_scan_text {

VELMORA_FUZZ_ENTRY
{
    fuzz::privateHome();
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const auto window = [] {
        auto made = std::make_shared<ui::Window>();
        made->makeKeyAndVisible();
        return made;
    }();
    auto root = std::make_shared<ui::ViewController>();
    window->setRootViewController(std::make_shared<ui::NavigationController>(root));
    ScanViewController::resultDispalyByString(text, root);
    const bool web = text.starts_with("http://") || text.starts_with("https://");
    if (!web && root->navigationController()->presentedViewController())
        __builtin_trap();
    if (root->navigationController()->presentedViewController())
        root->navigationController()->dismissViewController(false);
    // The alerts go, so windows do not pile up over the run.
    for (const auto& shown : ui::Application::shared().windows())
        for (const auto& view : shown->subviews())
            if (auto alert = std::dynamic_pointer_cast<ui::AlertView>(view))
                alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    return 0;
}

} // namespace fuzz_scan_text
