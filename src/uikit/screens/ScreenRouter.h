#pragma once

#include "base/Json.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <typeindex>

namespace ui {
class NavigationController;
class ViewController;
} // namespace ui

// A route whose screen takes a typed value: the models it shows, a delegate, a completion. It is
// declared beside the value's type under web/routes/, with a name from web/Routes.h; the owner
// registers a factory of `Params` and others open it with one.
template <typename Params> class Route {
public:
    constexpr explicit Route(const char* name)
        : name_(name)
    {
    }
    constexpr const char* name() const { return name_; }

private:
    const char* name_;
};

// Screens open each other by registered name, so a feature never includes another's screen. The
// routes live in ui::Factories: a route is also what "instantiate by identifier" makes. A typed route
// (Route<Params>) is opened with its value by whoever includes its declaration; links, push payloads
// and tours open it by name with JSON when its owner says how to read the value from JSON.
class ScreenRouter {
public:
    using Factory = std::function<std::shared_ptr<ui::ViewController>(const base::Json& parameters)>;
    template <typename Params>
    using TypedFactory = std::function<std::shared_ptr<ui::ViewController>(const Params& params)>;
    template <typename Params> using Reader = std::function<Params(const base::Json& parameters)>;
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

    // Registering a name again replaces what it made, typed or not.
    void registerRoute(const std::string& name, Factory factory, Framing framing = Framing::Navigation);
    // The typed route's factory. With `read`, the name also opens from JSON (the factory gets what
    // `read` makes of the parameters); without, opening it by name opens nothing.
    template <typename Params>
    void registerRoute(const Route<Params>& route, std::type_identity_t<TypedFactory<Params>> factory,
        std::type_identity_t<Reader<Params>> read = nullptr, Framing framing = Framing::Navigation)
    {
        Factory byName;
        if (read)
            byName = [factory, read = std::move(read)](
                         const base::Json& parameters) { return factory(read(parameters)); };
        registerTyped(
            route.name(), typeid(Params),
            [factory = std::move(factory)](
                const void* params) { return factory(*static_cast<const Params*>(params)); },
            std::move(byName), framing);
    }
    // Makes the screen with `parameters` (an object) and pushes it on `from`'s navigation controller
    // (the selected tab's, when `from` is a tab bar), presents it over `from`, or makes it the key
    // window's root. Presented and root screens come in a navigation controller unless their route is
    // bare. Nothing opens (and a
    // warning is logged) for an unknown name or when there is nowhere to open it.
    Opened open(const std::string& name, const base::Json& parameters,
        const std::shared_ptr<ui::ViewController>& from, How how = How::Push);
    // The same with a typed route's value. Nothing opens (and an error is logged) when the route was
    // registered with another type under its name.
    template <typename Params>
    Opened open(const Route<Params>& route, const std::type_identity_t<Params>& params,
        const std::shared_ptr<ui::ViewController>& from, How how = How::Push)
    {
        return place(route.name(), makeTyped(route.name(), typeid(Params), &params), from, how);
    }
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
    template <typename Params>
    std::shared_ptr<ui::ViewController> make(
        const Route<Params>& route, const std::type_identity_t<Params>& params)
    {
        return makeTyped(route.name(), typeid(Params), &params);
    }

private:
    using ErasedFactory = std::function<std::shared_ptr<ui::ViewController>(const void* params)>;
    struct Typed {
        std::type_index type;
        ErasedFactory make;
    };

    void registerTyped(const std::string& name, std::type_index type, ErasedFactory factory, Factory byName,
        Framing framing);
    std::shared_ptr<ui::ViewController> makeTyped(
        const std::string& name, std::type_index type, const void* params);
    Opened place(const std::string& name, std::shared_ptr<ui::ViewController> screen,
        const std::shared_ptr<ui::ViewController>& from, How how);

    std::set<std::string> bare_;
    std::map<std::string, Typed> typed_;
};
