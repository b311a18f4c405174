#pragma once

#include "uikit/screens/ScreenRouter.h"

#include "base/Json.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>

namespace velmora::test {

// A feature's screen stood in for: what the shell asked the router for, without the feature's class.
class StandInScreen : public ui::ViewController {
public:
    explicit StandInScreen(base::Json parameters)
        : parameters(std::move(parameters))
    {
    }
    const base::Json parameters;
};

// From now on (after the app registered its screens) route `name` makes stand-ins.
inline void standIn(const std::string& name)
{
    ScreenRouter::shared().registerRoute(
        name, [](const base::Json& parameters) { return std::make_shared<StandInScreen>(parameters); });
}

// The stand-in `screen` is, made under `name`; null for anything else.
inline std::shared_ptr<StandInScreen> standInOf(
    const std::shared_ptr<ui::ViewController>& screen, const std::string& name)
{
    return ScreenRouter::isScreen(screen, name) ? std::dynamic_pointer_cast<StandInScreen>(screen) : nullptr;
}

} // namespace velmora::test
