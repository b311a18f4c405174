/*
 * Opens screens by registered name and finds them again by that name. Name factories go into
 * ui::Factories, while typed factories and the set of bare names stay in the router. Opening first
 * makes the screen, from JSON or from a typed value, then both paths meet in place(), which
 * pushes, presents or roots it and turns an error text into a logged, empty result. The lookups at
 * the end compare a screen's identifier with the route name, so they depend on that identifier
 * being set when the screen is made.
 */
#include "uikit/screens/ScreenRouter.h"

#include "base/Log.h"
#include "base/Singleton.h"
#include "ui/Application.h"
#include "ui/Factories.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"
#include "uikit/screens/HNPNavigationController.h"

namespace {

// Finds the stack a push should land on. A navigation controller answers for itself, a tab bar
// hands over to its selected tab and the loop looks again, and a plain screen gives the navigation
// controller it sits in. Null when there is no controller, no selected tab or no enclosing stack.
std::shared_ptr<ui::NavigationController> navigationOf(std::shared_ptr<ui::ViewController> controller)
{
    while (controller) {
        if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(controller))
            return navigation;
        if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(controller)) {
            controller = tabs->selectedViewController();
            continue;
        }
        return controller->navigationController();
    }
    return nullptr;
}

// Presented and root screens come in a navigation controller, as the client opens them.
std::shared_ptr<ui::ViewController> contained(std::shared_ptr<ui::ViewController> screen)
{
    if (std::dynamic_pointer_cast<ui::NavigationController>(screen)
        || std::dynamic_pointer_cast<ui::TabBarController>(screen))
        return screen;
    return std::make_shared<HNPNavigationController>(std::move(screen));
}

// Returns an empty string on success, otherwise the reason nothing was placed; place() relies on
// this to tell the two apart.
std::string placeScreen(const std::string& name, const std::shared_ptr<ui::ViewController>& screen,
    const std::shared_ptr<ui::ViewController>& from, ScreenRouter::How how, bool bare)
{
    // Evaluated only by the present and root cases, so a pushed screen is never wrapped in a
    // navigation controller of its own first.
    auto framed = [&] { return bare ? screen : contained(screen); };
    switch (how) {
    case ScreenRouter::How::Push: {
        auto navigation = navigationOf(from);
        if (!navigation)
            return "no navigation controller on screen";
        if (std::dynamic_pointer_cast<ui::NavigationController>(screen))
            return "“" + name + "” is a navigation controller: present it or make it the root";
        navigation->pushViewController(screen, true);
        return {};
    }
    case ScreenRouter::How::Present:
        if (!from)
            return "no screen to present over";
        from->presentViewController(framed(), true);
        return {};
    case ScreenRouter::How::Root: {
        auto window = ui::Application::shared().keyWindow();
        if (!window)
            return "no window on screen";
        window->setRootViewController(framed());
        return {};
    }
    }
    return {};
}

} // namespace

ScreenRouter& ScreenRouter::shared()
{
    return base::Singleton<ScreenRouter>::instance();
}

void ScreenRouter::registerRoute(const std::string& name, Factory factory, Framing framing)
{
    // Both branches are needed: a name registered again with the default framing has to lose the
    // bare mark of its earlier registration.
    if (framing == Framing::Bare)
        bare_.insert(name);
    else
        bare_.erase(name);
    // Drops an earlier typed factory, so the name cannot keep making the old screen through
    // makeTyped().
    typed_.erase(name);
    ui::Factories::shared().registerController(
        name, ui::Factories::ParameterizedControllerFactory(std::move(factory)));
}

void ScreenRouter::registerTyped(
    const std::string& name, std::type_index type, ErasedFactory factory, Factory byName, Framing framing)
{
    if (!byName) {
        // Without a reader the name still gets a factory, one that logs the reason and makes
        // nothing.
        byName = [name](const base::Json&) -> std::shared_ptr<ui::ViewController> {
            base::log(base::LogLevel::Warning, name, " opens only with its typed parameters");
            return nullptr;
        };
    }
    // This has to run before the typed entry is stored, because registerRoute erases any typed
    // entry under the name.
    registerRoute(name, std::move(byName), framing);
    typed_.insert_or_assign(name, Typed{type, std::move(factory)});
}

std::shared_ptr<ui::ViewController> ScreenRouter::makeTyped(
    const std::string& name, std::type_index type, const void* params)
{
    auto route = typed_.find(name);
    if (route == typed_.end()) {
        base::log(
            base::LogLevel::Warning, "cannot make ", name, ": no typed screen registered under that name");
        return nullptr;
    }
    // The factory casts the untyped pointer straight back to its own parameter type, so this
    // comparison must pass before it is called.
    if (route->second.type != type) {
        base::log(base::LogLevel::Error, "cannot make ", name, ": it takes ", route->second.type.name(),
            ", not ", type.name());
        return nullptr;
    }
    // The typed factory is called directly and not through ui::Factories, so the identifier is set
    // here; isScreen() would not recognise the screen otherwise.
    auto screen = route->second.make(params);
    if (screen)
        screen->setIdentifier(name);
    return screen;
}

std::shared_ptr<ui::ViewController> ScreenRouter::make(const std::string& name, const base::Json& parameters)
{
    auto screen = ui::Factories::shared().instantiateController(name, parameters);
    if (!screen)
        base::log(base::LogLevel::Warning, "cannot make ", name, ": no screen registered under that name");
    return screen;
}

ScreenRouter::Opened ScreenRouter::open(const std::string& name, const base::Json& parameters,
    const std::shared_ptr<ui::ViewController>& from, How how)
{
    return place(name, ui::Factories::shared().instantiateController(name, parameters), from, how);
}

ScreenRouter::Opened ScreenRouter::place(const std::string& name, std::shared_ptr<ui::ViewController> screen,
    const std::shared_ptr<ui::ViewController>& from, How how)
{
    Opened opened;
    // Both open() overloads hand over a null screen when making it failed, so that failure is
    // reported here with the placing errors.
    if (!screen)
        opened.error = "no screen registered as “" + name + "”";
    else
        opened.error = placeScreen(name, screen, from, how, bare_.count(name) > 0);
    if (opened.error.empty())
        opened.screen = std::move(screen);
    else
        base::log(base::LogLevel::Warning, "cannot open ", name, ": ", opened.error);
    return opened;
}

bool ScreenRouter::popToScreen(
    const std::shared_ptr<ui::NavigationController>& navigation, const std::string& name)
{
    if (!navigation)
        return false;
    const auto& stack = navigation->viewControllers();
    // Walks from the top of the stack down, so with A, B, A, C the pop ends at the second A. A
    // match already on top also returns true.
    for (auto screen = stack.rbegin(); screen != stack.rend(); ++screen) {
        if (isScreen(*screen, name)) {
            navigation->popToViewController(*screen, true);
            return true;
        }
    }
    return false;
}

namespace {

// The last screen made under `name` from `controller` up: its children (a tab bar's selected one),
// then what it presents.
void findOnShow(const std::shared_ptr<ui::ViewController>& controller, const std::string& name,
    std::shared_ptr<ui::ViewController>& found)
{
    if (!controller)
        return;
    // Later matches overwrite earlier ones. The controller is tested before its children, and its
    // children before what it presents, so the last match left in found is the topmost.
    if (ScreenRouter::isScreen(controller, name))
        found = controller;
    if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(controller))
        findOnShow(tabs->selectedViewController(), name, found);
    else
        for (const auto& child : controller->childViewControllers())
            findOnShow(child, name, found);
    findOnShow(controller->presentedViewController(), name, found);
}

} // namespace

std::shared_ptr<ui::ViewController> ScreenRouter::screenOnShow(const std::string& name)
{
    std::shared_ptr<ui::ViewController> found;
    if (auto window = ui::Application::shared().keyWindow())
        findOnShow(window->rootViewController(), name, found);
    return found;
}

bool ScreenRouter::isScreen(const std::shared_ptr<ui::ViewController>& screen, const std::string& name)
{
    // An empty name matches nothing, so screens without an identifier are not picked up by it.
    return screen && !name.empty() && screen->identifier() == name;
}
