#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ui {

class View;
class ViewController;

// Screens and views made by identifier, where the client once loaded them from interface files.
class Factories {
public:
    using ControllerFactory = std::function<std::shared_ptr<ViewController>()>;
    using ViewFactory = std::function<std::shared_ptr<View>()>;

    static Factories& shared();

    void registerController(const std::string& identifier, ControllerFactory factory);
    void registerView(const std::string& identifier, ViewFactory factory);
    // Null when nothing is registered under the identifier.
    std::shared_ptr<ViewController> instantiateController(const std::string& identifier) const;
    std::shared_ptr<View> instantiateView(const std::string& identifier) const;

private:
    std::map<std::string, ControllerFactory> controllers_;
    std::map<std::string, ViewFactory> views_;
};

} // namespace ui
