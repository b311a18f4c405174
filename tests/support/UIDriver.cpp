/*
 * Walks the application's windows for alerts, and puts a view controller into a key window.
 */
#include "support/UIDriver.h"

#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Window.h"

#include <functional>
#include <memory>

namespace velmora::test {

std::vector<std::string> alertsOnScreen()
{
    std::vector<std::string> found;
    // Held in a std::function and captured by reference so that it can call itself; an alert is
    // listed before its own subviews are searched.
    std::function<void(const std::shared_ptr<ui::View>&)> visit = [&](const std::shared_ptr<ui::View>& view) {
        if (auto* alert = dynamic_cast<ui::AlertView*>(view.get()))
            found.push_back(alert->title() + ":" + alert->message());
        for (const auto& child : view->subviews())
            visit(child);
    };
    for (const auto& window : ui::Application::shared().windows())
        visit(window);
    return found;
}

std::shared_ptr<ui::Window> keyWindow(const std::shared_ptr<ui::ViewController>& root, UIDriver& ui)
{
    auto window = std::make_shared<ui::Window>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    ui.settle();
    return window;
}

} // namespace velmora::test
