/*
 * Keeps two maps from identifier to factory, one for screens and one for views, and makes objects
 * from them on request. Screen factories are stored in a single form that takes parameters, so
 * instantiation needs only one path. Registering an identifier again replaces its factory.
 */
#include "ui/Factories.h"

#include "base/Log.h"
#include "base/Singleton.h"
#include "ui/ViewController.h"

namespace ui {

Factories& Factories::shared()
{
    return base::Singleton<Factories>::instance();
}

void Factories::registerController(const std::string& identifier, ControllerFactory factory)
{
    // An empty factory is stored as empty: wrapped in the lambda below it would look callable and
    // throw when called, instead of being reported as not registered.
    if (!factory) {
        controllers_[identifier] = nullptr;
        return;
    }
    controllers_[identifier] = [factory = std::move(factory)](const base::Json&) { return factory(); };
}

void Factories::registerController(const std::string& identifier, ParameterizedControllerFactory factory)
{
    controllers_[identifier] = std::move(factory);
}

void Factories::registerView(const std::string& identifier, ViewFactory factory)
{
    views_[identifier] = std::move(factory);
}

std::shared_ptr<ViewController> Factories::instantiateController(
    const std::string& identifier, const base::Json& parameters) const
{
    auto it = controllers_.find(identifier);
    if (it == controllers_.end() || !it->second) {
        base::log(base::LogLevel::Error, "no screen registered as \"", identifier, "\"");
        return nullptr;
    }
    auto controller = it->second(parameters);
    // A factory may itself return null; that goes to the caller without a log line.
    if (controller)
        controller->setIdentifier(identifier);
    return controller;
}

std::shared_ptr<View> Factories::instantiateView(const std::string& identifier) const
{
    auto it = views_.find(identifier);
    if (it == views_.end() || !it->second) {
        base::log(base::LogLevel::Error, "no view registered as \"", identifier, "\"");
        return nullptr;
    }
    return it->second();
}

} // namespace ui
