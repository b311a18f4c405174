/*
 * Walks the view tree of each application window, collects the alerts found at any depth and
 * dismisses them with button 0.
 */
#pragma once

#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Window.h"

#include <functional>
#include <memory>
#include <vector>

namespace fuzz {

// Pages show refusals in alerts; millions of them must not pile up.
inline void dismissAlerts()
{
    std::vector<std::shared_ptr<ui::AlertView>> alerts;
    std::function<void(const std::shared_ptr<ui::View>&)> visit = [&](const std::shared_ptr<ui::View>& view) {
        if (auto alert = std::dynamic_pointer_cast<ui::AlertView>(view))
            alerts.push_back(alert);
        for (const auto& child : view->subviews())
            visit(child);
    };
    for (const auto& window : ui::Application::shared().windows())
        visit(window);
    // Dismissing waits until the walk is over, so it cannot change a subview list that is still
    // being looped over.
    for (const auto& alert : alerts)
        alert->dismissWithClickedButtonIndex(0, false);
}

} // namespace fuzz
