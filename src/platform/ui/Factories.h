#pragma once

#include "base/Json.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ui {

class View;
class ViewController;

// Screens and views made by identifier, where the client once loaded them from interface files. A
// screen may take parameters (a dictionary), so whoever opens screens by name can hand it what it shows.
class Factories {
public:
    using ControllerFactory = std::function<std::shared_ptr<ViewController>()>;
    using ParameterizedControllerFactory = std::function<std::shared_ptr<ViewController>(const base::Json&)>;
    using ViewFactory = std::function<std::shared_ptr<View>()>;

    static Factories& shared();

    void registerController(const std::string& identifier, ControllerFactory factory);
    void registerController(const std::string& identifier, ParameterizedControllerFactory factory);
    void registerView(const std::string& identifier, ViewFactory factory);
    // Null when nothing is registered under the identifier. A screen registered without parameters
    // ignores them. The screen keeps the identifier it was made under.
    std::shared_ptr<ViewController> instantiateController(
        const std::string& identifier, const base::Json& parameters = base::Json::object()) const;
    std::shared_ptr<View> instantiateView(const std::string& identifier) const;

private:
    std::map<std::string, ParameterizedControllerFactory> controllers_;
    std::map<std::string, ViewFactory> views_;
};

} // namespace ui
