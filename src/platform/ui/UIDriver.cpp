/*
 * Finds views in the running application, reads their text, and plays touches, wheel turns, text
 * and keys into the shared Application on the main run loop. Searches bring layout up to date,
 * then walk the windows from last to first, passing over hidden subtrees. A view to be touched is
 * reduced to the screen point at its centre. Input ends in settle(), which runs posted work and
 * lays out again, so the next search sees the result. Long presses and swipes may finish before
 * the call returns or later on a timer, so work that follows them belongs in their Done callback.
 */
#include "ui/UIDriver.h"

#include "base/Files.h"
#include "base/RunLoop.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <typeinfo>

namespace ui {

namespace {

// Visits a parent before its children, so an outer match comes ahead of an inner one. A hidden or
// fully transparent view ends the walk for its whole subtree: the predicate never sees its
// descendants, even those whose own alpha is 1.
void collect(const std::shared_ptr<View>& view, const UIDriver::Predicate& predicate,
    std::vector<std::shared_ptr<View>>& out)
{
    if (view->isHidden() || view->alpha() <= 0)
        return;
    if (predicate(*view))
        out.push_back(view);
    for (const auto& child : view->subviews())
        collect(child, predicate, out);
}

// Runs `then` once `seconds` of the loop's clock have passed: at once on a clock that advances (a
// test's, a headless run's), else on a timer.
void hold(double seconds, UIDriver::Done then)
{
    // On the first path `then` runs before hold() returns; on the second it outlives the caller,
    // so callbacks passed here must capture by value.
    base::RunLoop& loop = base::RunLoop::main();
    if (loop.clock().canAdvance()) {
        loop.advance(seconds);
        then();
    } else {
        loop.after(seconds, std::move(then));
    }
}

// Moves the finger through step `step` of `steps` from `from` to `to`, then the next, then lifts it.
// Each move is stamped with the time it is due (`start` + its share), not the time its timer fired:
// on a busy machine timers fire late, and a swipe whose moves came late would be a slow drag to the
// views (a scroll view leaves a slow start to the control under the finger).
void swipeStep(
    gfx::Point from, gfx::Point to, int step, int steps, double start, double interval, UIDriver::Done done)
{
    auto& app = Application::shared();
    // Reached right after the last move, so the lift carries the same time stamp as that move.
    if (step > steps) {
        app.touchEnded(to, start + steps * interval);
        UIDriver().settle();
        if (done)
            done();
        return;
    }
    // With 4 steps over 0.4 s from x = 0 to x = 100, step 1 has t = 0.25: the finger is at x = 25,
    // stamped start + 0.1.
    double t = static_cast<double>(step) / steps;
    app.touchMoved({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, start + step * interval);
    auto next = [from, to, step, steps, start, interval, done = std::move(done)]() mutable {
        swipeStep(from, to, step + 1, steps, start, interval, std::move(done));
    };
    // No wait follows the last move. swipe() already waited one interval before step 1, so the
    // whole gesture takes exactly `steps` intervals.
    if (step < steps)
        hold(interval, std::move(next));
    else
        next();
}

} // namespace

std::vector<std::shared_ptr<View>> UIDriver::findAll(const Predicate& predicate) const
{
    auto& app = Application::shared();
    app.layoutIfNeeded();
    auto windows = app.windows();
    std::vector<std::shared_ptr<View>> out;
    // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0 and
    // an empty list is skipped. Matches in later windows come first, which decides what find()
    // returns.
    for (size_t i = windows.size(); i-- > 0;)
        collect(windows[i], predicate, out);
    return out;
}

std::shared_ptr<View> UIDriver::find(const Predicate& predicate) const
{
    auto all = findAll(predicate);
    return all.empty() ? nullptr : all.front();
}

// A text field that is secure or empty answers with its placeholder, so findText() can find it by
// that. Views of other types give an empty string, which describeScreen() leaves out.
std::string UIDriver::textOf(const View& view)
{
    if (auto* label = dynamic_cast<const Label*>(&view))
        return label->text();
    if (auto* button = dynamic_cast<const Button*>(&view))
        return button->currentTitle();
    // A secure field's text never leaves it: descriptions of the screen end up in logs.
    if (auto* field = dynamic_cast<const TextField*>(&view))
        return field->secureTextEntry || field->text().empty() ? field->placeholder() : field->text();
    if (auto* textView = dynamic_cast<const TextView*>(&view))
        return textView->text();
    return {};
}

namespace {

// __cxa_demangle allocates its result with malloc, hence the free, which also accepts null. When
// demangling fails, the raw name is returned.
std::string demangled(const char* mangled)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangled;
    std::free(readable);
    return name;
}

} // namespace

void UIDriver::dismissAlerts()
{
    // The loop runs over findAll()'s own list of owning pointers, so an alert that leaves the
    // screen when dismissed does not disturb it.
    for (const auto& view : findAll([](const View& v) { return dynamic_cast<const AlertView*>(&v) != nullptr; }))
        std::static_pointer_cast<AlertView>(view)->dismissWithClickedButtonIndex(0, false);
}

std::string UIDriver::describeScreen(size_t mostTexts) const
{
    auto& app = Application::shared();
    app.layoutIfNeeded();
    auto windows = app.windows();
    std::string out;
    for (size_t i = windows.size(); i-- > 0;) {
        const auto& window = windows[i];
        if (window->isHidden() || window->alpha() <= 0)
            continue;
        std::vector<std::string> screens;
        std::vector<std::string> texts;
        size_t more = 0;
        std::vector<std::shared_ptr<View>> none;
        // The predicate is used only to visit each visible view; it returns false, so `none` stays
        // empty.
        collect(window, [&](const View& view) {
            // A controller's root view names its screen.
            if (auto controller = view.viewController()) {
                const ViewController& screen = *controller;
                screens.push_back(demangled(typeid(screen).name()));
            }
            if (std::string text = textOf(view); !text.empty()
                && std::find(texts.begin(), texts.end(), text) == texts.end()) {
                // The limit is per window. With a limit of 2, the texts A, B, A, C give “A” “B”
                // and 1 more: the repeated A is dropped, not counted.
                if (texts.size() < mostTexts)
                    texts.push_back(std::move(text));
                else
                    ++more;
            }
            return false;
        }, none);
        out += out.empty() ? "" : "\n";
        out += className(*window);
        for (size_t s = 0; s < screens.size(); ++s)
            out += (s == 0 ? " showing " : " > ") + screens[s];
        out += ":";
        for (const auto& text : texts)
            out += " “" + text + "”";
        if (more > 0)
            out += " and " + std::to_string(more) + " more";
    }
    return out.empty() ? "no window" : out;
}

std::string UIDriver::className(const View& view)
{
    return demangled(typeid(view).name());
}

std::string UIDriver::className(const ViewController& controller)
{
    return demangled(typeid(controller).name());
}

std::vector<LayoutFinding> UIDriver::checkLayout(const LayoutRules& rules) const
{
    return ui::checkLayout(rules);
}

std::shared_ptr<View> UIDriver::findText(const std::string& text) const
{
    // A button's own label also carries its title: the button (the control) is what to tap.
    auto all = findAll([&](const View& v) { return textOf(v) == text; });
    // Only the first match counts, since each path through the body returns.
    for (const auto& v : all) {
        if (dynamic_cast<Button*>(v.get()))
            return v;
        auto parent = v->superview();
        if (auto* button = dynamic_cast<Button*>(parent.get()); button && button->currentTitle() == text)
            return parent;
        return v;
    }
    return nullptr;
}

std::shared_ptr<View> UIDriver::findTag(int tag) const
{
    return find([tag](const View& v) { return v.tag() == tag; });
}

std::shared_ptr<View> UIDriver::findIdentifier(const std::string& identifier) const
{
    return find([&](const View& v) { return v.accessibilityIdentifier == identifier; });
}

std::shared_ptr<View> UIDriver::findClassNamed(const std::string& name) const
{
    return find([&](const View& v) {
        std::string full = className(v);
        if (full == name)
            return true;
        // For "ui::Label" the last "::" is at 2, so "Label" is compared with what starts at 4. A
        // partly qualified name does not match, nor does a base class's.
        size_t colon = full.rfind("::");
        return colon != std::string::npos && full.compare(colon + 2, std::string::npos, name) == 0;
    });
}

gfx::Rect UIDriver::frameOf(const View& view) const
{
    // The converted rect is relative to the window, so the window's origin is added. A view at
    // (10, 20) in a window at (0, 100) ends up at (10, 120).
    gfx::Rect r = view.convertRectTo(view.bounds(), nullptr);
    if (auto window = view.window())
        r = r.offsetBy(window->frame().x(), window->frame().y());
    return r;
}

gfx::Point UIDriver::centerOf(const View& view) const
{
    return frameOf(view).center();
}

void UIDriver::tapAt(gfx::Point point)
{
    auto& app = Application::shared();
    app.layoutIfNeeded();
    app.touchBegan(point);
    app.touchEnded(point);
    settle();
}

bool UIDriver::tap(const std::shared_ptr<View>& view)
{
    // False means nothing was sent. True means the touches went to the view's centre, not that
    // this view took them.
    if (!view || !view->window())
        return false;
    tapAt(centerOf(*view));
    return true;
}

bool UIDriver::tap(const std::string& text)
{
    return tap(findText(text));
}

void UIDriver::longPress(gfx::Point point, double seconds, Done done)
{
    auto& app = Application::shared();
    app.layoutIfNeeded();
    app.touchBegan(point);
    hold(seconds, [point, done = std::move(done)] {
        Application::shared().touchEnded(point);
        UIDriver().settle();
        if (done)
            done();
    });
}

double UIDriver::longPressDuration(gfx::Point point) const
{
    auto& app = Application::shared();
    app.layoutIfNeeded();
    std::shared_ptr<View> hit;
    auto windows = app.windows();
    // Stops at the first window that reports a hit; each window tests the point relative to its
    // own origin.
    for (size_t i = windows.size(); i-- > 0 && !hit;)
        hit = windows[i]->hitTest(point - windows[i]->frame().origin);
    std::optional<double> longest;
    // Takes the longest duration among enabled recognizers from the hit view up through its
    // ancestors, so 0.5 on a button and 1.0 on its container give 1.0. With none, a fresh
    // recognizer's default is used.
    for (auto view = hit; view; view = view->superview()) {
        for (const auto& recognizer : view->gestureRecognizers()) {
            auto* press = dynamic_cast<const LongPressGestureRecognizer*>(recognizer.get());
            if (press && press->enabled)
                longest = std::max(longest.value_or(0.0), press->minimumPressDuration);
        }
    }
    return longest.value_or(LongPressGestureRecognizer().minimumPressDuration);
}

bool UIDriver::longPress(const std::shared_ptr<View>& view, double seconds, Done done)
{
    // When this returns false, `done` is never called.
    if (!view || !view->window())
        return false;
    longPress(centerOf(*view), seconds, std::move(done));
    return true;
}

void UIDriver::swipe(gfx::Point from, gfx::Point to, int steps, double seconds, Done done)
{
    auto& app = Application::shared();
    app.layoutIfNeeded();
    // At least one step keeps the division below from dividing by zero; negative seconds count as
    // 0.
    steps = std::max(1, steps);
    app.touchBegan(from);
    // Read before hold(), which may move the clock on: the stamps of all moves count from here.
    const double start = base::RunLoop::main().now();
    double interval = std::max(0.0, seconds) / steps;
    hold(interval, [from, to, steps, start, interval, done = std::move(done)]() mutable {
        swipeStep(from, to, 1, steps, start, interval, std::move(done));
    });
}

void UIDriver::scroll(gfx::Point at, double dx, double dy)
{
    Application::shared().scroll(at, dx, dy);
    settle();
}

void UIDriver::type(const std::string& text)
{
    Application::shared().insertText(text);
    settle();
}

void UIDriver::press(Key key)
{
    Application::shared().keyPressed(key);
    settle();
}

void UIDriver::settle()
{
    base::RunLoop& loop = base::RunLoop::main();
    if (loop.clock().isVirtual()) {
        loop.advance(0);
    } else {
        // What was posted may post more (a completion opens a screen that loads): a few rounds, bounded
        // so work that keeps posting itself cannot hold the caller.
        for (int round = 0; round < 8 && loop.runOnce(0); ++round) { }
    }
    // Work that just ran may have changed views, so layout comes last.
    Application::shared().layoutIfNeeded();
}

gfx::Image UIDriver::snapshot() const
{
    return Application::shared().snapshot();
}

bool UIDriver::snapshot(const std::string& path) const
{
    auto png = snapshot().pngData();
    // If encoding gives nothing, no file is written and the result is false.
    return png && base::writeFileAtomically(path, *png);
}

} // namespace ui
