#pragma once

#include "base/Json.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace ui {
class NavigationController;
class ViewController;
} // namespace ui

// Screens open each other by registered name, so a feature never includes another's screen. The
// routes live in ui::Factories: a route is also what "instantiate by identifier" makes.
class ScreenRouter {
public:
    using Factory = std::function<std::shared_ptr<ui::ViewController>(const base::Json& parameters)>;
    enum class How { Push, Present, Root };
    // How a presented or root screen is framed: in a navigation controller, or as it is (a screen
    // with a bar of its own, like the in-app browser).
    enum class Framing { Navigation, Bare };

    struct Opened {
        std::shared_ptr<ui::ViewController> screen; // null when nothing opened
        std::string error; // what went wrong, when nothing opened
        explicit operator bool() const { return screen != nullptr; }
    };

    static ScreenRouter& shared();

    void registerRoute(const std::string& name, Factory factory, Framing framing = Framing::Navigation);
    // Makes the screen with `parameters` (an object) and pushes it on `from`'s navigation controller
    // (the selected tab's, when `from` is a tab bar), presents it over `from`, or makes it the key
    // window's root. Presented and root screens come in a navigation controller unless their route is
    // bare. Nothing opens (and a
    // warning is logged) for an unknown name or when there is nowhere to open it.
    Opened open(const std::string& name, const base::Json& parameters,
        const std::shared_ptr<ui::ViewController>& from, How how = How::Push);
    // Whether `screen` was made under the route `name`, so a caller can ask what is on show without
    // knowing its class.
    static bool isScreen(const std::shared_ptr<ui::ViewController>& screen, const std::string& name);
    // The topmost screen of the key window made under `name`: on a navigation stack, presented, or a
    // child (of a tab bar, its selected tab's only); null when none is.
    static std::shared_ptr<ui::ViewController> screenOnShow(const std::string& name);
    // Pops `navigation` back to the topmost screen made under `name`, animated; false (and nothing
    // popped) when the stack holds none.
    static bool popToScreen(
        const std::shared_ptr<ui::NavigationController>& navigation, const std::string& name);
    // Makes the screen without placing it (a tab's screen, or one its opener frames itself); null,
    // and a warning logged, for an unknown name.
    std::shared_ptr<ui::ViewController> make(const std::string& name, const base::Json& parameters);

private:
    std::set<std::string> bare_;
};
