/*
 * Reads a tour, a JSON list of steps, and plays it against the running user interface. Tour::parse
 * checks the shape of each step and then the order of held fingers, so a file with a mistake is
 * refused before anything is touched. TourPlayer lays the steps out in a plan, where a login
 * becomes the steps its hook gives, and walks it by index: run starts a step, and finish or fail
 * schedules the next on the main run loop. Waits go through poll and pictures through shoot, which
 * both come back by timer until they are satisfied or out of time. A failed step is reported and
 * the tour goes on.
 */
#include "ui/Tour.h"

#include "base/BackgroundQueue.h"
#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/Log.h"
#include "net/HttpClient.h"
#include "net/TcpSocket.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/Factories.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Responder.h"
#include "ui/TabBarController.h"
#include "ui/TextInput.h"
#include "ui/WebView.h"
#include "ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <map>
#include <sstream>

namespace ui {

namespace {

// ---- Reading ----

constexpr size_t kMaxFileBytes = 1 << 20;
constexpr double kMaxTimeout = 600;
constexpr double kMaxGestureSeconds = 60;
// An exclusive limit: the largest index a step may give is 99.
constexpr size_t kMaxTab = 100;
constexpr size_t kMaxNameLength = 64;

using Action = TourStep::Action;

// The action keys, and the one modifier an action may have: a number of seconds, with its default
// and its largest value.
struct ActionKey {
    const char* key;
    Action action;
    // Null when the action takes no seconds; readStep then refuses a second key.
    const char* modifier = nullptr;
    double seconds = 0;
    double maxSeconds = 0;
};
// The order here is the order in which readStep's message lists the actions. A new row also needs
// its cases in readStep, TourStep::describe and TourPlayer::run. The default for longPress is a
// marker that run replaces with the duration the driver finds at that point.
constexpr ActionKey kActions[] = {
    {"wait", Action::Wait, "timeout", 10, kMaxTimeout},
    {"gone", Action::Gone, "timeout", 10, kMaxTimeout},
    {"idle", Action::Idle, "timeout", 10, kMaxTimeout},
    {"tap", Action::Tap},
    {"longPress", Action::LongPress, "seconds", TourStep::kAsTheGestureNeeds, kMaxGestureSeconds},
    {"hold", Action::Hold},
    {"lift", Action::Lift},
    {"type", Action::Type},
    {"key", Action::Key},
    {"swipe", Action::Swipe, "seconds", 0.3, kMaxGestureSeconds},
    {"scroll", Action::Scroll},
    {"back", Action::Back},
    {"tab", Action::Tab},
    {"open", Action::Open},
    {"login", Action::Login},
    {"chat", Action::Chat},
    {"screenshot", Action::Screenshot},
};

// The keys a "key" step names.
struct KeyName {
    const char* name;
    Key key;
};
constexpr KeyName kKeys[] = {{"return", Key::Return}, {"backspace", Key::Backspace}, {"delete", Key::Delete},
    {"tab", Key::Tab}, {"escape", Key::Escape}, {"left", Key::Left}, {"right", Key::Right}, {"up", Key::Up},
    {"down", Key::Down}, {"home", Key::Home}, {"end", Key::End}};

// Text from the file as a message shows it: escaped as in JSON and cut short, so that a message
// stays one short line whatever the file holds.
std::string printable(std::string_view text)
{
    constexpr size_t kLimit = 60;
    // Serialising puts quotes around the text. They are taken off again and the escapes stay, so a
    // line break in the text cannot break the message.
    std::string escaped = base::toJsonString(base::Json(std::string(text)));
    if (escaped.size() >= 2)
        escaped = escaped.substr(1, escaped.size() - 2);
    if (escaped.size() <= kLimit)
        return escaped;
    // Moves back to the start of a UTF-8 character, as bytes of the form 10xxxxxx continue one. If
    // a three-byte character starts at byte 59, byte 60 is a continuation, the cut moves to 59 and
    // the whole character is left out.
    size_t cut = kLimit;
    while (cut > 0 && (static_cast<unsigned char>(escaped[cut]) & 0xC0) == 0x80)
        --cut;
    return escaped.substr(0, cut) + "…";
}

std::string named(std::string_view key)
{
    return "\"" + printable(key) + "\"";
}

// `out` is also written when the number turns out not to be finite, so it counts only after true.
bool finiteNumber(const base::Json& value, double& out)
{
    if (!value.is_number())
        return false;
    out = value.get<double>();
    return std::isfinite(out);
}

// [x, y] in screen points.
bool readPoint(const base::Json& value, gfx::Point& out)
{
    // Read into locals first, so that `out` stays as it was when one of the two is wrong.
    double x = 0, y = 0;
    if (!value.is_array() || value.size() != 2 || !finiteNumber(value[0], x) || !finiteNumber(value[1], y))
        return false;
    out = {x, y};
    return true;
}

bool nonEmptyText(const base::Json& value)
{
    return value.is_string() && !value.get_ref<const std::string&>().empty();
}

// Letters, digits, "-" and "_": the name becomes part of a file name.
bool pictureName(const base::Json& value)
{
    if (!nonEmptyText(value))
        return false;
    const auto& name = value.get_ref<const std::string&>();
    // Plain ranges, since the answer of isalnum depends on the locale and a negative char is
    // outside what it accepts.
    return name.size() <= kMaxNameLength && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_';
    });
}

// A target object with exactly one key. "" or what is wrong.
std::string readTarget(const base::Json& value, const char* action, bool pointAllowed, TourTarget& out)
{
    const std::string expected = named(action) + " must be an object with one of \"text\", \"class\", "
        + "\"identifier\", \"label\", \"tag\"" + (pointAllowed ? " or \"at\"" : "");
    // A text may be marked as written: the service's or a member's words, which read the same in every
    // language (a tour played in another language keeps them).
    const bool marked
        = value.is_object() && value.size() == 2 && value.contains("text") && value.contains("written");
    // The mark is checked but not kept in `out`: a marked text is looked for like an unmarked one.
    if (marked && value["written"] != true)
        return "\"written\" must be true";
    if (!value.is_object() || (value.size() != 1 && !marked))
        return expected;
    // The marked form has two keys, so its text is looked up by name and not by position.
    const auto only = marked ? value.find("text") : value.begin();
    const std::string& key = only.key();
    const base::Json& target = only.value();
    if (key == "text" || key == "class" || key == "identifier" || key == "label") {
        if (!nonEmptyText(target))
            return named(key) + " must be a non-empty text";
        out.by = key == "text"    ? TourTarget::By::Text
            : key == "class"      ? TourTarget::By::Class
            : key == "identifier" ? TourTarget::By::Identifier
                                  : TourTarget::By::Label;
        out.value = target.get<std::string>();
        return {};
    }
    if (key == "tag") {
        // Compared as long long before it is narrowed: 3000000000 is refused here, where a plain
        // conversion to int would change its value.
        if (!target.is_number_integer() || target.get<long long>() < std::numeric_limits<int>::min()
            || target.get<long long>() > std::numeric_limits<int>::max())
            return "\"tag\" must be a whole number";
        out.by = TourTarget::By::Tag;
        out.tag = target.get<int>();
        return {};
    }
    if (key == "at" && pointAllowed) {
        if (!readPoint(target, out.point))
            return "\"at\" must be [x, y]";
        out.by = TourTarget::By::Point;
        return {};
    }
    // Reached by an unknown key, and by "at" where a point makes no sense, as in a wait.
    return expected;
}

// The action's number of seconds, or its default when the step has none.
std::string readSeconds(const base::Json& step, const ActionKey& action, double& out)
{
    // Set first, so a step without the modifier returns with it. The range check below covers just
    // a number from the file, which lets the default be a marker.
    out = action.seconds;
    const base::Json* value = action.modifier ? base::find(step, action.modifier) : nullptr;
    if (!value)
        return {};
    // A wait with a "timeout" of 601 ends here, as its row in kActions allows at most 600.
    if (!finiteNumber(*value, out) || out < 0 || out > action.maxSeconds) {
        std::ostringstream text;
        text << named(action.modifier) << " must be a number of seconds from 0 to " << action.maxSeconds;
        return text.str();
    }
    return {};
}

// Reads the keys in whatever order they come. "parameters" and "how" may be left out and then keep
// the values a new TourStep has; "name" is required, which can be told only after the loop.
std::string readOpen(const base::Json& value, TourStep& out)
{
    if (!value.is_object())
        return "\"open\" must be an object with \"name\", \"parameters\" and \"how\"";
    for (const auto& [key, field] : value.items()) {
        if (key == "name") {
            if (!nonEmptyText(field))
                return "\"name\" must be a non-empty text";
            out.text = field.get<std::string>();
        } else if (key == "parameters") {
            if (!field.is_object())
                return "\"parameters\" must be an object";
            out.parameters = field;
        } else if (key == "how") {
            static const std::map<std::string, TourStep::How> kHows = {{"push", TourStep::How::Push},
                {"present", TourStep::How::Present}, {"root", TourStep::How::Root}};
            // The type is tested first because get<std::string> throws on a value that is not a
            // string.
            auto found = field.is_string() ? kHows.find(field.get<std::string>()) : kHows.end();
            if (found == kHows.end())
                return "\"how\" must be \"push\", \"present\" or \"root\"";
            out.how = found->second;
        } else {
            return "unknown key " + named(key) + " in \"open\"";
        }
    }
    if (out.text.empty())
        return "\"open\" needs a \"name\"";
    return {};
}

// "" or what is wrong with the step.
std::string readStep(const base::Json& step, TourStep& out)
{
    if (!step.is_object())
        return "a step must be an object";
    const ActionKey* action = nullptr;
    // Goes through the whole table even after a match, so that a step with both "tap" and "type"
    // is refused instead of one of them being dropped in silence.
    for (const auto& candidate : kActions) {
        if (!step.contains(candidate.key))
            continue;
        if (action)
            return "two actions, " + named(action->key) + " and " + named(candidate.key);
        action = &candidate;
    }
    if (!action) {
        std::string keys;
        for (const auto& candidate : kActions)
            keys += (keys.empty() ? "" : ", ") + std::string(candidate.key);
        return "no action (one of " + keys + ")";
    }
    // The modifier belongs to its own action: "seconds" is accepted in a swipe and refused in a
    // tap. A misspelt key is caught here too, and does not pass as a default.
    for (const auto& [key, ignored] : step.items()) {
        if (key != action->key && !(action->modifier && key == action->modifier))
            return "unknown key " + named(key) + " in a " + named(action->key) + " step";
    }
    out.action = action->action;
    if (auto error = readSeconds(step, *action, out.seconds); !error.empty())
        return error;
    // The search above found this key, which matters because the const operator[] of the JSON
    // library must not be asked for a missing one.
    const base::Json& value = step[action->key];
    switch (action->action) {
    case Action::Wait:
    case Action::Gone:
        return readTarget(value, action->key, false, out.target);
    case Action::Idle:
        if (value != true)
            return "\"idle\" must be true";
        return {};
    case Action::Tap:
    case Action::LongPress:
    case Action::Hold:
        return readTarget(value, action->key, true, out.target);
    case Action::Lift:
        if (value != true)
            return "\"lift\" must be true";
        return {};
    case Action::Type:
        // Two forms share this action: a plain text, or a target whose text is read from the
        // screen when the step is played.
        if (value.is_object() && value.size() == 1 && value.contains("textOf")) {
            out.typeTextOf = true;
            return readTarget(value["textOf"], "textOf", false, out.target);
        }
        if (!nonEmptyText(value))
            return "\"type\" must be a non-empty text or {\"textOf\": TARGET}";
        out.text = value.get<std::string>();
        return {};
    case Action::Key: {
        // Hides the function `named` until the end of this case.
        const auto named = std::find_if(std::begin(kKeys), std::end(kKeys), [&value](const KeyName& key) {
            return value.is_string() && value.get<std::string>() == key.name;
        });
        if (named == std::end(kKeys)) {
            std::string names;
            for (const auto& key : kKeys)
                names += (names.empty() ? "\"" : ", \"") + std::string(key.name) + "\"";
            return "\"key\" must be one of " + names;
        }
        // The name is kept beside the key for describe, which has no way back from the key to its
        // name.
        out.key = named->key;
        out.text = named->name;
        return {};
    }
    case Action::Swipe: {
        const base::Json* from = base::find(value, "from");
        const base::Json* to = base::find(value, "to");
        // With two keys in all and both of them found, there is no room for an unknown third.
        if (!value.is_object() || value.size() != 2 || !from || !to || !readPoint(*from, out.from)
            || !readPoint(*to, out.to))
            return "\"swipe\" must be {\"from\": [x, y], \"to\": [x, y]}";
        return {};
    }
    case Action::Scroll: {
        const std::string expected = "\"scroll\" must be {\"at\": [x, y], \"dx\": points, \"dy\": points}";
        if (!value.is_object())
            return expected;
        // "at" is required, while "dx" and "dy" may be missing and then keep their initial values.
        // A malformed "at" fails the first test, matches neither delta and so ends in the error.
        bool at = false;
        for (const auto& [key, field] : value.items()) {
            if (key == "at" && readPoint(field, out.from))
                at = true;
            else if (!((key == "dx" && finiteNumber(field, out.dx))
                         || (key == "dy" && finiteNumber(field, out.dy))))
                return expected;
        }
        return at ? std::string() : expected;
    }
    case Action::Back:
        if (value != true)
            return "\"back\" must be true";
        return {};
    case Action::Tab:
        // The sign is checked before the conversion to size_t, where -1 would become a huge index.
        // 99 passes and 100 is refused.
        if (!value.is_number_integer() || value.get<long long>() < 0
            || value.get<long long>() >= static_cast<long long>(kMaxTab))
            return "\"tab\" must be a whole number from 0 to " + std::to_string(kMaxTab - 1);
        out.index = value.get<size_t>();
        return {};
    case Action::Open:
        return readOpen(value, out);
    case Action::Login:
        if (!nonEmptyText(value))
            return "\"login\" must be a member's id or phone";
        out.text = value.get<std::string>();
        return {};
    case Action::Chat:
        if (value != "connect")
            return "\"chat\" must be \"connect\"";
        out.text = value.get<std::string>();
        return {};
    case Action::Screenshot:
        if (!pictureName(value))
            return "\"screenshot\" must be a name of letters, digits, \"-\" and \"_\" (at most "
                + std::to_string(kMaxNameLength) + ")";
        out.text = value.get<std::string>();
        return {};
    }
    // The switch has no default, so a compiler can warn about an action without a case; this line
    // covers the way out.
    return "unknown action";
}

// ---- Playing ----

// Where JSON text stops being JSON: "line 3, column 14". Parsing without building values, so text
// of any depth is safe to look at.
std::string syntaxErrorPlace(std::string_view text)
{
    // Receives the parser's events. Each handler returns true to go on without keeping the value,
    // and parse_error notes the position and returns false to stop.
    struct Probe : nlohmann::json_sax<base::Json> {
        size_t at = 0;
        bool null() override { return true; }
        bool boolean(bool) override { return true; }
        bool number_integer(number_integer_t) override { return true; }
        bool number_unsigned(number_unsigned_t) override { return true; }
        bool number_float(number_float_t, const string_t&) override { return true; }
        bool string(string_t&) override { return true; }
        bool binary(binary_t&) override { return true; }
        bool start_object(std::size_t) override { return true; }
        bool key(string_t&) override { return true; }
        bool end_object() override { return true; }
        bool start_array(std::size_t) override { return true; }
        bool end_array() override { return true; }
        bool parse_error(
            std::size_t position, const std::string&, const nlohmann::detail::exception&) override
        {
            at = position;
            return false;
        }
    } probe;
    try {
        base::Json::sax_parse(text.begin(), text.end(), &probe);
    } catch (...) {
        // An empty place makes Tour::parse say "not JSON" without naming one.
        return {};
    }
    // No error position was noted, though the caller's parser refused the text, so there is no
    // place to give.
    if (probe.at == 0)
        return {};
    const size_t offset = std::min(probe.at - 1, text.size());
    const std::string_view before = text.substr(0, offset);
    const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    const size_t lastBreak = before.rfind('\n');
    const size_t column = lastBreak == std::string_view::npos ? offset + 1 : offset - lastBreak;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The navigation controller nearest the top of what `controller` shows.
std::shared_ptr<NavigationController> topNavigation(std::shared_ptr<ViewController> controller)
{
    // A navigation controller is returned as soon as it is met, and a tab bar controller hands
    // over to its selected tab. Another controller answers with the navigation controller it is
    // in, which may be null.
    while (controller) {
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(controller))
            return navigation;
        if (auto tabs = std::dynamic_pointer_cast<TabBarController>(controller)) {
            controller = tabs->selectedViewController();
            continue;
        }
        return controller->navigationController();
    }
    return nullptr;
}

std::shared_ptr<ViewController> topController()
{
    auto window = Application::shared().keyWindow();
    return window ? window->topViewController() : nullptr;
}

void collectButtons(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<View>>& out)
{
    // Depth first. A hidden or fully transparent child hides its whole subtree from the search,
    // and a button is not searched for buttons inside it.
    for (const auto& child : view->subviews()) {
        if (child->isHidden() || child->alpha() <= 0)
            continue;
        if (dynamic_cast<Button*>(child.get()))
            out.push_back(child);
        else
            collectButtons(child, out);
    }
}

// The root view of the screen `view` belongs to, or null.
const View* screenRoot(const View& view)
{
    // Starts at the view itself, so a view that has a controller is its own root.
    for (const View* v = &view; v; v = v->superviewPointer()) {
        if (v->viewController())
            return v;
    }
    return nullptr;
}

// Why a finger at the centre of `view` would not reach it now ("" when it would): another view (a
// sheet, a HUD, a page coming in) takes the touch there, or the view (or a control on the way) takes
// no touches now. A touch that lands on an ancestor reaches the view as it would a label in a row,
// unless a control is on the way: it was meant to take the touch itself. So does one that lands on a
// view of the same row or item over it (a button laid over its caption), below the screen's root.
std::string refusesTap(const View& view, gfx::Point point)
{
    // The keyboard test and the order of the windows follow TouchDispatcher::began. If one
    // changes, the other has to follow, or this check would speak of a different view than the one
    // the touch reaches.
    auto& keyboard = Keyboard::shared();
    if (keyboard.isVisible() && !keyboard.inputView() && keyboard.frame().contains(point))
        return "under the keyboard";
    std::shared_ptr<View> hit;
    auto windows = Application::shared().windows();
    for (size_t i = windows.size(); i-- > 0 && !hit;)
        hit = windows[i]->hitTest(point - windows[i]->frame().origin);
    if (!hit)
        return "it takes no touches";
    if (hit->isDescendantOf(&view)) {
        // Climbs from the hit view through `view` itself. With a label inside a disabled button as
        // the hit, the button is met on the way and the tap is refused.
        for (const View* v = hit.get(); v && v != view.superviewPointer(); v = v->superviewPointer()) {
            if (auto* control = dynamic_cast<const Control*>(v); control && !control->isEnabled())
                return "it is not enabled";
        }
        return {};
    }
    if (view.isDescendantOf(hit.get())) {
        // Climbs from `view` to just below the hit one. A label whose row was hit passes; a button
        // whose row was hit does not, since the touch passed it by.
        for (const View* v = &view; v && v != hit.get(); v = v->superviewPointer()) {
            if (dynamic_cast<const Control*>(v))
                return "it takes no touches";
        }
        return {};
    }
    // The nearest ancestor that both views share, or null when they are in separate trees, such as
    // two windows.
    const View* common = hit->superviewPointer();
    while (common && !view.isDescendantOf(common))
        common = common->superviewPointer();
    const View* root = screenRoot(view);
    // The shared ancestor must lie strictly below the screen's root. A caption and the button over
    // it share their row and pass; a panel laid over the page shares just the root and counts as a
    // cover.
    if (common && root && common != root && common->isDescendantOf(root))
        return {};
    return "covered by " + UIDriver::className(*hit);
}

} // namespace

std::string TourTarget::describe() const
{
    switch (by) {
    case By::Text:
        return "text “" + printable(value) + "”";
    case By::Class:
        return "class " + printable(value);
    case By::Identifier:
        return "identifier “" + printable(value) + "”";
    case By::Label:
        return "label “" + printable(value) + "”";
    case By::Tag:
        return "tag " + std::to_string(tag);
    case By::Point: {
        std::ostringstream text;
        text << "(" << point.x << ", " << point.y << ")";
        return text.str();
    }
    }
    return {};
}

std::string TourStep::describe() const
{
    switch (action) {
    case Action::Wait:
        return "wait for " + target.describe();
    case Action::Gone:
        return "wait until " + target.describe() + " is gone";
    case Action::Idle:
        return "wait until idle";
    case Action::Tap:
        return "tap " + target.describe();
    case Action::LongPress:
        return "long-press " + target.describe();
    case Action::Hold:
        return "hold " + target.describe();
    case Action::Lift:
        return "lift the finger";
    case Action::Type:
        if (typeTextOf)
            return "type the text of " + target.describe();
        // These words end up in the failure line, so a step marked hidesText must not show what it
        // types.
        return hidesText ? std::string("type a hidden text") : "type “" + printable(text) + "”";
    case Action::Key:
        return "key " + text;
    case Action::Swipe:
        return "swipe";
    case Action::Scroll:
        return "scroll";
    case Action::Back:
        return "back";
    case Action::Tab:
        return "tab " + std::to_string(index);
    case Action::Open:
        return "open " + printable(text);
    case Action::Login:
        return "login " + printable(text);
    case Action::Chat:
        return "chat " + text;
    case Action::Screenshot:
        return "screenshot " + text;
    }
    return {};
}

std::optional<Tour> Tour::parse(std::string_view text, std::string& error)
{
    auto parsed = base::parseJson(text);
    if (!parsed) {
        std::string place = syntaxErrorPlace(text);
        error = place.empty() ? "not JSON" : "not JSON at " + place;
        return std::nullopt;
    }
    const base::Json& document = *parsed;
    const base::Json* steps = base::find(document, "steps");
    // An empty list of steps is accepted, but a second key beside "steps" is not.
    if (!steps || !steps->is_array() || document.size() != 1) {
        error = "expected {\"steps\": [...]}";
        return std::nullopt;
    }
    Tour tour;
    for (size_t i = 0; i < steps->size(); ++i) {
        TourStep step;
        if (auto what = readStep((*steps)[i], step); !what.empty()) {
            // Steps are counted from 1 in messages, here and in the failure lines of the player.
            error = "step " + std::to_string(i + 1) + ": " + what;
            return std::nullopt;
        }
        tour.steps.push_back(std::move(step));
    }
    // One finger at a time: a held finger is lifted before anything else touches, and by the end.
    // The step that holds a finger down, counted from 1; 0 when none is held.
    size_t holding = 0;
    // A second pass, made once each step is known to be well formed. Hold, type, lift is accepted;
    // hold, tap stops with "step 2: a finger is held (step 1); lift it first".
    for (size_t i = 0; i < tour.steps.size(); ++i) {
        const Action action = tour.steps[i].action;
        // A login counts as a touch because the steps its hook will give are not known here and
        // may tap. Back, open, type and key do not count and may come while a finger is held.
        const bool touches = action == Action::Tap || action == Action::LongPress || action == Action::Swipe
            || action == Action::Scroll || action == Action::Tab || action == Action::Login;
        std::string what;
        if (action == Action::Hold && holding != 0)
            what = "a finger is already held (step " + std::to_string(holding) + ")";
        else if (action == Action::Lift && holding == 0)
            what = "no finger is held";
        else if (touches && holding != 0)
            what = "a finger is held (step " + std::to_string(holding) + "); lift it first";
        if (!what.empty()) {
            error = "step " + std::to_string(i + 1) + ": " + what;
            return std::nullopt;
        }
        if (action == Action::Hold)
            holding = i + 1;
        else if (action == Action::Lift)
            holding = 0;
    }
    if (holding != 0) {
        error = "step " + std::to_string(holding) + ": the held finger is never lifted";
        return std::nullopt;
    }
    return tour;
}

std::optional<Tour> Tour::read(const std::string& path, std::string& error)
{
    // The size is asked first so that a huge file is not read into memory. When it is not known,
    // reading goes ahead and decides. A file of exactly 1048576 bytes is still accepted.
    auto size = base::fileSize(path);
    if (size && *size > kMaxFileBytes) {
        error = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return std::nullopt;
    }
    auto text = base::readFile(path);
    if (!text) {
        error = "cannot read it";
        return std::nullopt;
    }
    return parse(*text, error);
}

// ---- TourPlayer ----

std::shared_ptr<TourPlayer> TourPlayer::make(Tour tour, Options options)
{
    // A shared_ptr must own the player: its timers and gesture callbacks reach it through
    // weak_from_this, and without an owner they would find nothing and the tour would stand still.
    // The caller therefore has to keep the result until the tour is finished.
    return std::make_shared<TourPlayer>(Key{}, std::move(tour), std::move(options));
}

TourPlayer::TourPlayer(Key, Tour tour, Options options)
    : options_(std::move(options))
{
    // Each planned entry keeps `i`, the index of its step in the tour, so that a message names the
    // step as written even after a login has grown into many.
    for (size_t i = 0; i < tour.steps.size(); ++i) {
        TourStep& step = tour.steps[i];
        if (step.action != Action::Login) {
            plan_.push_back({std::move(step), i});
            continue;
        }
        // Stands when there is no hook; a hook that gives no steps may write its own reason over
        // it.
        std::string error = "this build has no login for a tour";
        std::optional<std::vector<TourStep>> steps;
        if (options_.hooks.login)
            steps = options_.hooks.login(step.text, error);
        // A login inside a login would not be expanded, and run would pass over it as done.
        if (steps && std::any_of(steps->begin(), steps->end(), [](const TourStep& inner) {
                return inner.action == Action::Login || inner.action == Action::Screenshot;
            })) {
            steps.reset();
            error = "the login's steps may not log in or take pictures";
        }
        if (!steps) {
            // Kept in the plan with its error, so the failure is reported when its turn comes and
            // the steps after it still play.
            plan_.push_back({std::move(step), i, error});
            continue;
        }
        // The index just past the login's steps, where fail goes on. With 3 entries planned and 4
        // steps from the hook, they take 3 to 6 and the end is 7.
        const size_t end = plan_.size() + steps->size();
        for (auto& inner : *steps)
            plan_.push_back({std::move(inner), i, {}, end, step.describe()});
    }
    numbers_.resize(plan_.size(), 0);
    taken_.resize(plan_.size(), false);
    // Numbers are given before playing, so a picture keeps its number whatever fails ahead of it.
    for (size_t i = 0; i < plan_.size(); ++i) {
        if (plan_[i].step.action == Action::Screenshot)
            numbers_[i] = ++screenshotCount_;
    }
}

void TourPlayer::start()
{
    // A second call is ignored, as it would replace the timer of the tour under way and begin
    // again.
    if (started_)
        return;
    started_ = true;
    schedule(0, 0);
}

void TourPlayer::schedule(size_t index, double delay)
{
    // Past the last step the tour is over. An empty plan gets here from start, so the callback
    // then runs before start returns.
    if (index >= plan_.size()) {
        finished_ = true;
        timer_.invalidate();
        if (options_.finished)
            options_.finished();
        return;
    }
    later(delay, [index](TourPlayer& self) { self.run(index); });
}

void TourPlayer::later(double delay, std::function<void(TourPlayer&)> then)
{
    // The timer holds the player weakly, so a tour whose owner let go just stops. There is one
    // timer, which is enough because one thing is awaited at a time.
    std::weak_ptr<TourPlayer> weak = weak_from_this();
    timer_ = base::RunLoop::main().schedule(delay, false, [weak, then = std::move(then)] {
        if (auto self = weak.lock())
            then(*self);
    });
}

// The one way on after a step that succeeded, and after most failures: let the interface catch up,
// then schedule the next step.
void TourPlayer::finish(size_t index)
{
    driver_.settle();
    schedule(index + 1, options_.stepDelay);
}

// Starts one step. A short action is done here and calls finish itself, a gesture calls it through
// `over` when it ends, and a wait or a picture leaves it to poll or shoot. Each path must end in
// finish or fail exactly once, or the tour would stop or run a step twice.
void TourPlayer::run(size_t index)
{
    const TourStep& step = plan_[index].step;
    if (!plan_[index].error.empty()) {
        fail(index, plan_[index].error);
        return;
    }
    std::weak_ptr<TourPlayer> weak = weak_from_this();
    auto over = [weak, index] {
        if (auto self = weak.lock())
            self->finish(index);
    };
    switch (step.action) {
    case Action::Wait:
    case Action::Gone:
    case Action::Idle:
        // Two limits, one on the real clock and one on the run loop's, which may leap ahead.
        // waitScale stretches just the real one: a timeout of 10 with a scale of 3 gives 30 real
        // seconds and 10 on the loop.
        poll(index, std::chrono::steady_clock::now() + scaled(step.seconds),
            base::RunLoop::main().now() + step.seconds);
        return;
    case Action::Tap:
        // A bare point is tapped as it is, with no check of what lies there.
        if (step.target.by == TourTarget::By::Point) {
            driver_.tapAt(step.target.point);
            finish(index);
            return;
        }
        // A target a screen still loads (a row its reply brings) comes within the wait, and on screen
        // is not enough: a tap that lands while the target cannot take it (a sheet still over it, a
        // button resting) would be lost. It waits as a wait step does.
        poll(index, std::chrono::steady_clock::now() + scaled(kTapWait),
            base::RunLoop::main().now() + kTapWait);
        return;
    case Action::LongPress: {
        gfx::Point point = step.target.point;
        // A target is looked up once and has to be there already, unlike a tap's. A tour that
        // needs it to load puts a wait before this step.
        if (step.target.by != TourTarget::By::Point) {
            auto view = find(step.target);
            if (!view || !view->window()) {
                fail(index, "not on screen");
                return;
            }
            point = driver_.centerOf(*view);
        }
        const double seconds
            = step.seconds == TourStep::kAsTheGestureNeeds ? driver_.longPressDuration(point) : step.seconds;
        driver_.longPress(point, seconds, over);
        return;
    }
    case Action::Hold: {
        gfx::Point point = step.target.point;
        if (step.target.by != TourTarget::By::Point) {
            auto view = find(step.target);
            if (!view || !view->window()) {
                fail(index, "not on screen");
                return;
            }
            point = driver_.centerOf(*view);
        }
        // Frames must be up to date before the touch is hit-tested.
        Application::shared().layoutIfNeeded();
        Application::shared().touchBegan(point);
        // Kept for the lift, which ends the touch where it began even if the target has moved or
        // gone since.
        held_ = point;
        finish(index);
        return;
    }
    case Action::Lift:
        // Parsing pairs the holds and lifts, but a hold that did not find its target leaves
        // nothing to lift.
        if (!held_) {
            fail(index, "no finger is held");
            return;
        }
        Application::shared().touchEnded(*held_);
        held_.reset();
        finish(index);
        return;
    case Action::Type:
        // Text goes to the first responder, so a field must have been focused by an earlier step,
        // usually a tap.
        if (!dynamic_cast<TextInput*>(Responder::currentFirstResponder().get())) {
            fail(index, "nothing on screen takes text");
            return;
        }
        if (step.typeTextOf) {
            auto shown = find(step.target);
            // A missing target and one without text both give an empty string, and so the same
            // failure.
            const std::string text = shown ? UIDriver::textOf(*shown) : std::string();
            if (text.empty()) {
                fail(index, "no text shows in " + step.target.describe());
                return;
            }
            driver_.type(text);
        } else {
            driver_.type(step.text);
        }
        finish(index);
        return;
    case Action::Key:
        if (!dynamic_cast<TextInput*>(Responder::currentFirstResponder().get())) {
            fail(index, "nothing on screen takes keys");
            return;
        }
        driver_.press(step.key);
        finish(index);
        return;
    case Action::Swipe:
        driver_.swipe(step.from, step.to, 6, step.seconds, over);
        return;
    case Action::Scroll:
        driver_.scroll(step.from, step.dx, step.dy);
        finish(index);
        return;
    case Action::Back:
    case Action::Tab:
    case Action::Open: {
        std::string error;
        if (step.action == Action::Back)
            error = back();
        else if (step.action == Action::Tab)
            error = tab(step.index);
        else
            error = open(step);
        if (!error.empty())
            fail(index, error);
        else
            finish(index);
        return;
    }
    case Action::Login:
        // Planned as the steps its hook gave, or with the reason it has none.
        finish(index);
        return;
    case Action::Chat: {
        std::string error
            = options_.hooks.chat ? options_.hooks.chat(step.text) : "this build has no chat socket";
        if (!error.empty())
            fail(index, error);
        else
            finish(index);
        return;
    }
    case Action::Screenshot:
        // An earlier step that failed has already used this picture for what it saw, so there is
        // nothing left to take.
        if (taken_[index]) {
            finish(index);
            return;
        }
        shoot(index, std::chrono::steady_clock::now() + std::chrono::milliseconds(kQuietLimitMs),
            base::RunLoop::main().now() + kFinishingSpan);
        return;
    }
}

// What still keeps the client from being idle, or "" when nothing does. One transfer together with
// posted work gives "a transfer runs, work is posted". The empty answer ends an idle step and
// allows clock leaps; otherwise the text goes into messages.
std::string TourPlayer::busy() const
{
    const auto count = [](size_t n, const char* one, const char* many) {
        return n == 1 ? std::string(one) : std::to_string(n) + " " + many;
    };
    std::vector<std::string> what;
    if (size_t running = net::HttpClient::shared().runningCount())
        what.push_back(count(running, "a transfer runs", "transfers run"));
    if (!base::BackgroundQueue::shared().isIdle())
        what.push_back("background work runs");
    if (size_t sockets = net::TcpSocket::busyCount())
        what.push_back(count(sockets, "a socket connects or writes", "sockets connect or write"));
    // Zero means due now. A timer set for later does not count, or a repeating one would keep the
    // client busy for good.
    if (base::RunLoop::main().nextDueIn() == 0)
        what.push_back("work is posted");
    const auto unsettled = [](const View& view) {
        auto* web = dynamic_cast<const WebView*>(&view);
        return web && !web->isSettled();
    };
    if (size_t pages = driver_.findAll(unsettled).size())
        what.push_back(count(pages, "a web page loads or draws", "web pages load or draw"));
    std::string line;
    for (const auto& piece : what)
        line += (line.empty() ? "" : ", ") + piece;
    return line;
}

std::chrono::steady_clock::duration TourPlayer::scaled(double seconds) const
{
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds * options_.waitScale));
}

// "" means that a tap would reach the target now, so holds tests for an empty answer.
std::string TourPlayer::untappable(const TourTarget& target) const
{
    auto view = find(target);
    return view ? refusesTap(*view, driver_.centerOf(*view)) : "it is no longer on screen";
}

// Whether the step's wait is over. The default serves Idle, the one other action that run hands to
// poll.
bool TourPlayer::holds(const TourStep& step) const
{
    switch (step.action) {
    case Action::Wait:
        return find(step.target) != nullptr;
    case Action::Gone:
        return find(step.target) == nullptr;
    case Action::Tap:
        return untappable(step.target).empty();
    default:
        return busy().empty();
    }
}

void TourPlayer::met(size_t index)
{
    const TourStep& step = plan_[index].step;
    // Looked up again, which finds the target because holds has just found it in the same turn of
    // the loop.
    if (step.action == Action::Tap)
        driver_.tap(find(step.target));
    finish(index);
}

void TourPlayer::shoot(size_t index, std::chrono::steady_clock::time_point deadline, double clockHorizon)
{
    // What the screen asked for (a list's reply, its pictures, a page's drawing) belongs in the
    // picture: wait until the client is idle once what arrived has been handled, within a limit.
    driver_.settle();
    const auto again
        = [index, deadline, clockHorizon](TourPlayer& self) { self.shoot(index, deadline, clockHorizon); };
    // At the deadline the picture is taken all the same, with a warning in the log that names what
    // still ran.
    if (!busy().empty() && std::chrono::steady_clock::now() < deadline) {
        later(kPollInterval, again);
        return;
    }
    // An animation about to end (a progress line filling, a bar sliding away) ends before the
    // picture, as it would before anyone looked: a clock that can leap moves through its few ticks.
    base::RunLoop& loop = base::RunLoop::main();
    bool leapt = false;
    for (int leaps = 0; leaps < kMaxLeaps && loop.clock().canAdvance() && busy().empty(); ++leaps) {
        const double due = loop.nextDueIn();
        // With the loop at 5.0 and a horizon of 5.4, a timer due in 0.3 is leapt to and one due in
        // 0.5 ends the leaps.
        if (due <= 0 || loop.now() + due > clockHorizon)
            break;
        loop.advance(due);
        driver_.settle();
        leapt = true;
    }
    // A timer that fired may have started new work, whose result belongs in the picture too. Both
    // limits are passed on unchanged, so further rounds cannot put the picture off for ever.
    if (leapt && !busy().empty() && std::chrono::steady_clock::now() < deadline) {
        later(kPollInterval, again);
        return;
    }
    if (std::string left = busy(); !left.empty())
        base::log(base::LogLevel::Warning, "tour: picture ", plan_[index].step.text, " taken while ", left);
    // Marked before writing: if that fails, fail finds this same step as the next picture and must
    // not try it again.
    taken_[index] = true;
    std::string path = picture(numbers_[index], plan_[index].step.text);
    if (path.empty()) {
        fail(index, "cannot write a picture to " + options_.folder);
        return;
    }
    written_.push_back(path);
    if (options_.pictured)
        options_.pictured(path);
    finish(index);
}

void TourPlayer::poll(size_t index, std::chrono::steady_clock::time_point deadline, double clockDeadline)
{
    const TourStep& step = plan_[index].step;
    driver_.settle();
    // Looked at before the deadline is, so a timeout of 0 still gets one look at the screen.
    if (holds(step)) {
        met(index);
        return;
    }
    // Nothing but a timer can change the screen now (a camera that looks before it reads, a menu that
    // closes after its animation): a clock that can leap moves on to it instead of waiting it out.
    // Timer by timer (a spinner's ticks come between), while what fired starts nothing to wait for.
    base::RunLoop& loop = base::RunLoop::main();
    // An idle step is left out because an empty busy() is already its goal, not a reason to leap.
    for (int leaps = 0;
         step.action != Action::Idle && leaps < kMaxLeaps && loop.clock().canAdvance() && busy().empty();
         ++leaps) {
        const double due = loop.nextDueIn();
        if (due <= 0 || loop.now() + due > clockDeadline)
            break;
        loop.advance(due);
        driver_.settle();
        if (holds(step)) {
            met(index);
            return;
        }
    }
    // Just the real clock can end the wait in failure; the loop's deadline merely bounds the
    // leaps.
    if (std::chrono::steady_clock::now() >= deadline) {
        std::ostringstream what;
        const double waited = (step.action == Action::Tap ? kTapWait : step.seconds) * options_.waitScale;
        // A tap can fail in two ways, told apart here: its target never showed, or it showed but
        // could not be touched.
        if (step.action == Action::Wait || (step.action == Action::Tap && !find(step.target)))
            what << "not on screen after " << waited << " s";
        else if (step.action == Action::Gone)
            what << "still on screen after " << waited << " s";
        else if (step.action == Action::Tap)
            what << "cannot take the tap after " << waited << " s: " << untappable(step.target);
        else
            what << "still busy after " << waited << " s: " << busy();
        fail(index, what.str());
        return;
    }
    later(kPollInterval,
        [index, deadline, clockDeadline](TourPlayer& self) { self.poll(index, deadline, clockDeadline); });
}

// Reports a failure, pictures the screen and lets the tour go on. Expected to be called at most
// once for a step, since it schedules what comes next.
void TourPlayer::fail(size_t index, const std::string& what)
{
    const Planned& planned = plan_[index];
    std::string described = planned.step.describe();
    if (!planned.within.empty())
        described = planned.within + ": " + described;
    std::string line = "step " + std::to_string(planned.origin + 1) + " (" + described + "): " + what;
    // The picture of what shows instead of the screen the step leads to.
    size_t next = index;
    // Begins at the failed step itself, so a picture that could not be written finds itself,
    // already marked as taken.
    while (next < plan_.size() && plan_[next].step.action != Action::Screenshot)
        ++next;
    std::string path;
    // No picture is planned from here on, so the number after the last is used: with 4 pictures in
    // the plan, a failure of step 7 is named step-7-failed with number 05.
    if (next == plan_.size())
        path = picture(screenshotCount_ + 1, "step-" + std::to_string(planned.origin + 1) + "-failed");
    else if (!taken_[next]) {
        // Two failures ahead of the same picture share it: the first takes it, and the line of the
        // second carries no path.
        taken_[next] = true;
        path = picture(numbers_[next], plan_[next].step.text + "-failed");
    }
    if (!path.empty()) {
        written_.push_back(path);
        line += " (" + path + ")";
    }
    failures_.push_back(line);
    if (options_.report)
        options_.report(line);
    else
        std::cerr << line << "\n";
    // A login that failed on the way leaves the rest of its steps.
    if (planned.groupEnd) {
        // Does what finish does, but goes to the end of the login and not to the next entry, whose
        // step would count on the one that failed.
        driver_.settle();
        schedule(*planned.groupEnd, options_.stepDelay);
        return;
    }
    finish(index);
}

std::shared_ptr<View> TourPlayer::find(const TourTarget& target) const
{
    switch (target.by) {
    case TourTarget::By::Text:
        return driver_.findText(target.value);
    case TourTarget::By::Class:
        return driver_.findClassNamed(target.value);
    case TourTarget::By::Identifier:
        return driver_.findIdentifier(target.value);
    case TourTarget::By::Label:
        return driver_.find([&](const View& v) { return v.accessibilityLabel == target.value; });
    case TourTarget::By::Tag:
        return driver_.findTag(target.tag);
    case TourTarget::By::Point:
        // A point names no view. The steps that accept one test for it before they search.
        return nullptr;
    }
    return nullptr;
}

std::string TourPlayer::back()
{
    auto top = topController();
    auto navigation = topNavigation(top);
    // Popping comes before dismissing: on a presented stack of two pages the first "back" pops the
    // second page, and the next can dismiss the stack.
    if (navigation && navigation->viewControllers().size() > 1) {
        navigation->popViewController(true);
        return {};
    }
    if (top && top->presentingViewController()) {
        top->dismissViewController(true);
        return {};
    }
    return "nothing to go back to";
}

std::string TourPlayer::tab(size_t index)
{
    // The buttons are sorted and filtered by their frames, so the layout must be current.
    Application::shared().layoutIfNeeded();
    auto top = topController();
    auto tabs = std::dynamic_pointer_cast<TabBarController>(top);
    // The top controller may be the tab bar controller itself or a page somewhere inside it.
    if (!tabs && top)
        tabs = top->tabBarController();
    auto bar = tabs ? tabs->tabBar() : nullptr;
    // `bar` is null whenever `tabs` is, so the last test does not reach through a null pointer.
    if (!bar || !bar->window() || tabs->isTabBarHidden())
        return "no tab bar on screen";
    // The buttons a finger can reach on the bar, left to right.
    std::vector<std::shared_ptr<View>> buttons;
    collectButtons(bar, buttons);
    const gfx::Rect area = driver_.frameOf(*bar);
    // A button whose centre lies outside the bar's own frame is dropped and does not count towards
    // the index.
    std::erase_if(buttons, [&](const auto& button) { return !area.contains(driver_.centerOf(*button)); });
    // The index counts by position on screen, 0 being the leftmost, whatever the order of the
    // subviews. Buttons at the same x keep their order in the tree.
    std::stable_sort(buttons.begin(), buttons.end(),
        [&](const auto& a, const auto& b) { return driver_.frameOf(*a).x() < driver_.frameOf(*b).x(); });
    if (index >= buttons.size())
        return "the tab bar has " + std::to_string(buttons.size()) + " buttons";
    driver_.tap(buttons[index]);
    return {};
}

std::string TourPlayer::open(const TourStep& step)
{
    if (!options_.hooks.open)
        return "this build opens no screens by name";
    // The hook's answer is used like that of back and tab: "" when it went well, otherwise the
    // reason for the failure.
    return options_.hooks.open(step.text, step.parameters, step.how, topController());
}

// Gives the path of the written picture, or "" when the folder or the file could not be made.
// Callers take the empty path as the failure.
std::string TourPlayer::picture(size_t number, const std::string& name)
{
    if (!base::createFolder(options_.folder))
        return {};
    char prefix[16];
    // At least two digits, so that up to 99 pictures sort by name in the order of the tour: number
    // 3 named home becomes 03-home.png.
    std::snprintf(prefix, sizeof prefix, "%02zu-", number);
    std::string path = options_.folder + "/" + base::safeFileName(prefix + name + ".png");
    return driver_.snapshot(path) ? path : std::string();
}

} // namespace ui
