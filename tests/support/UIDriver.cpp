#include "support/UIDriver.h"

#include "base/Files.h"
#include "base/RunLoop.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Factories.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace velmora::test {

namespace {

void collect(const std::shared_ptr<ui::View>& view, const UIDriver::Predicate& predicate,
    std::vector<std::shared_ptr<ui::View>>& out)
{
    if (view->isHidden() || view->alpha() <= 0)
        return;
    if (predicate(*view))
        out.push_back(view);
    for (const auto& child : view->subviews())
        collect(child, predicate, out);
}

} // namespace

std::vector<std::shared_ptr<ui::View>> UIDriver::findAll(const Predicate& predicate) const
{
    auto& app = ui::Application::shared();
    app.layoutIfNeeded();
    auto windows = app.windows();
    std::vector<std::shared_ptr<ui::View>> out;
    for (size_t i = windows.size(); i-- > 0;)
        collect(windows[i], predicate, out);
    return out;
}

std::shared_ptr<ui::View> UIDriver::find(const Predicate& predicate) const
{
    auto all = findAll(predicate);
    return all.empty() ? nullptr : all.front();
}

std::string UIDriver::textOf(const ui::View& view)
{
    if (auto* label = dynamic_cast<const ui::Label*>(&view))
        return label->text();
    if (auto* button = dynamic_cast<const ui::Button*>(&view))
        return button->currentTitle();
    if (auto* field = dynamic_cast<const ui::TextField*>(&view))
        return field->text().empty() ? field->placeholder() : field->text();
    if (auto* textView = dynamic_cast<const ui::TextView*>(&view))
        return textView->text();
    return {};
}

std::shared_ptr<ui::View> UIDriver::findText(const std::string& text) const
{
    // A button's own label also carries its title: the button (the control) is what to tap.
    auto all = findAll([&](const ui::View& v) { return textOf(v) == text; });
    for (const auto& v : all) {
        if (dynamic_cast<ui::Button*>(v.get()))
            return v;
        auto parent = v->superview();
        if (auto* button = dynamic_cast<ui::Button*>(parent.get()); button && button->currentTitle() == text)
            return parent;
        return v;
    }
    return nullptr;
}

std::shared_ptr<ui::View> UIDriver::findTag(int tag) const
{
    return find([tag](const ui::View& v) { return v.tag() == tag; });
}

std::shared_ptr<ui::View> UIDriver::findIdentifier(const std::string& identifier) const
{
    return find([&](const ui::View& v) { return v.accessibilityIdentifier == identifier; });
}

gfx::Rect UIDriver::frameOf(const ui::View& view) const
{
    gfx::Rect r = view.convertRectTo(view.bounds(), nullptr);
    if (auto window = view.window())
        r = r.offsetBy(window->frame().x(), window->frame().y());
    return r;
}

gfx::Point UIDriver::centerOf(const ui::View& view) const
{
    return frameOf(view).center();
}

void UIDriver::tapAt(gfx::Point point)
{
    auto& app = ui::Application::shared();
    app.layoutIfNeeded();
    app.touchBegan(point);
    app.touchEnded(point);
    settle();
}

bool UIDriver::tap(const std::shared_ptr<ui::View>& view)
{
    if (!view || !view->window())
        return false;
    tapAt(centerOf(*view));
    return true;
}

bool UIDriver::tap(const std::string& text)
{
    return tap(findText(text));
}

void UIDriver::longPress(gfx::Point point, double seconds)
{
    auto& app = ui::Application::shared();
    app.layoutIfNeeded();
    app.touchBegan(point);
    base::RunLoop::main().advance(seconds);
    app.touchEnded(point);
    settle();
}

bool UIDriver::longPress(const std::shared_ptr<ui::View>& view, double seconds)
{
    if (!view || !view->window())
        return false;
    longPress(centerOf(*view), seconds);
    return true;
}

void UIDriver::swipe(gfx::Point from, gfx::Point to, int steps, double seconds)
{
    auto& app = ui::Application::shared();
    app.layoutIfNeeded();
    steps = std::max(1, steps);
    app.touchBegan(from);
    for (int i = 1; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps;
        base::RunLoop::main().advance(seconds / steps);
        app.touchMoved({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    app.touchEnded(to);
    settle();
}

void UIDriver::scroll(gfx::Point at, double dx, double dy)
{
    ui::Application::shared().scroll(at, dx, dy);
    settle();
}

void UIDriver::type(const std::string& text)
{
    ui::Application::shared().insertText(text);
    settle();
}

void UIDriver::press(ui::Key key)
{
    ui::Application::shared().keyPressed(key);
    settle();
}

void UIDriver::settle()
{
    base::RunLoop::main().advance(0);
    ui::Application::shared().layoutIfNeeded();
}

gfx::Image UIDriver::snapshot() const
{
    return ui::Application::shared().snapshot();
}

bool UIDriver::snapshot(const std::string& path) const
{
    auto png = snapshot().pngData();
    return png && base::writeFileAtomically(path, *png);
}

std::vector<std::string> alertsOnScreen()
{
    std::vector<std::string> found;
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

} // namespace velmora::test
