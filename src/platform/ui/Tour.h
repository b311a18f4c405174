#pragma once

#include "base/Json.h"
#include "base/RunLoop.h"
#include "gfx/Geometry.h"
#include "ui/UIDriver.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class NavigationController;
class ViewController;

// A tour: a scripted walk through the screens, played against the running application as a finger
// would, writing a picture of each screen it names. The file is JSON, {"steps": [STEP, ...]}, each
// step an object with one action:
//
//   {"wait": TARGET, "timeout": 10}   until TARGET is on screen; the time-out (real seconds, default 10)
//   {"gone": TARGET, "timeout": 10}   until TARGET is no longer on screen
//   {"idle": true, "timeout": 10}     until the client is idle: no transfer moves, no background work
//                                     runs, nothing is posted to the loop and every web page on screen
//                                     is loaded and drawn
//   {"tap": TARGET}                   once TARGET can take it (on screen, nothing over it, not disabled),
//                                     waiting as a wait step does; also {"tap": {"at": [x, y]}}
//   {"longPress": TARGET, "seconds": 1}   held for "seconds", by default as long as the long-press
//                                     gesture under the finger needs
//   {"hold": TARGET}                  puts a finger down and keeps it there (also {"hold": {"at": [x, y]}}),
//                                     so later steps wait and take pictures while it is held; no
//                                     other finger may touch meanwhile
//   {"lift": true}                    lifts the held finger where it was put down
//   {"type": "text"}                  into the field being edited
//   {"type": {"textOf": TARGET}}      the text TARGET shows (a code a page drew), into the field being
//                                     edited
//   {"key": "return"}                 a key pressed in the field being edited: return, backspace,
//                                     delete, tab, escape, left, right, up, down, home, end
//   {"swipe": {"from": [x, y], "to": [x, y]}, "seconds": 0.3}
//   {"scroll": {"at": [x, y], "dx": 0, "dy": 300}}   the wheel; the content moves by dx, dy points
//   {"back": true}                    the top navigation controller pops (a presented screen at the
//                                     root of its stack is dismissed)
//   {"tab": 0}                        taps the tab bar's i-th button from the left
//   {"open": {"name": "...", "parameters": {...}, "how": "push" | "present" | "root"}}
//                                     a screen opened by name through the application's hook: pushed
//                                     on the top navigation controller (the default), presented over
//                                     the top screen or made the key window's root
//   {"login": "member"}               logs in as a sample member (id or phone) through the
//                                     application's own pages: the steps its hook gives
//   {"chat": "connect"}               opens the chat socket through the application's hook
//   {"screenshot": "name"}            writes NN-name.png, NN counting the tour's screenshots from 01,
//                                     once the client is idle (waiting at most 3 s), so what the screen
//                                     loads is in the picture
//
// Held fingers and swipes take their seconds on the main loop's clock: at once on a clock that
// advances (a headless run's, a test's), in real time in a window. On such a clock a wait or gone
// step whose condition only a timer can bring (the client idle otherwise) moves the clock on to that
// timer, within its time-out, instead of waiting it out.
//
// TARGET is {"text": "..."}, {"class": "KRAdView"}, {"identifier": "..."}, {"label": "..."} (a view's
// accessibility label) or {"tag": 12}; a class matches a view's own class, with or without its
// namespace. Points are screen points from the top
// left. Steps are numbered from 1 in messages.
struct TourTarget {
    enum class By { Text, Class, Identifier, Label, Tag, Point };
    By by = By::Text;
    std::string value;
    int tag = 0;
    gfx::Point point;

    // "text “OK”", "class KRAdView", "(20, 30)".
    std::string describe() const;
};

struct TourStep {
    enum class Action {
        Wait,
        Gone,
        Idle,
        Tap,
        LongPress,
        Hold,
        Lift,
        Type,
        Key,
        Swipe,
        Scroll,
        Back,
        Tab,
        Open,
        Login,
        Chat,
        Screenshot
    };
    // A long press's "seconds" when the file gives none.
    static constexpr double kAsTheGestureNeeds = -1;
    enum class How { Push, Present, Root };

    Action action = Action::Wait;
    TourTarget target; // wait, gone, tap, long press, hold
    double seconds = 0; // wait, gone, idle: time-out; long press: hold; swipe: duration
    bool typeTextOf = false; // type: the text of `target`
    bool hidesText = false; // type: a secret (a password) that messages never show
    std::string text; // type: text; key: its name; open: name; login: member; chat: what; screenshot: name
    Key key = Key::Return; // key
    gfx::Point from; // swipe; scroll: where the wheel turns
    gfx::Point to; // swipe
    double dx = 0, dy = 0; // scroll
    size_t index = 0; // tab
    base::Json parameters; // open
    How how = How::Push; // open

    // What the step does, for messages: "wait for text “Hello”".
    std::string describe() const;
};

struct Tour {
    std::vector<TourStep> steps;

    // Reads a tour and checks every step before anything plays. nullopt for a bad one, with `error`
    // set to one line: "step 3: \"tab\" must be a whole number from 0" (or what is wrong with the whole).
    static std::optional<Tour> parse(std::string_view text, std::string& error);
    static std::optional<Tour> read(const std::string& path, std::string& error);
};

// Plays a tour on the main loop: one step per turn (after `stepDelay` seconds of the loop's clock),
// conditions polled every 50 ms, so it runs the same headless (turn the loop until finished()) and
// inside a desktop window. A step that fails is reported in one line, writes NN-name-failed.png (named
// after the screenshot it leads to) in place of that screenshot, and the tour goes on.
class TourPlayer : public std::enable_shared_from_this<TourPlayer> {
    // Only make() creates players: their timers and call-backs hold them weakly.
    struct Key {
        explicit Key() = default;
    };

public:
    // What the platform layer cannot do alone; the application installs them.
    struct Hooks {
        // The steps that log in as the member given by id or phone, as the member would on the
        // application's own pages (no login or screenshot among them); nullopt, with `error` set, when
        // there is no such member. Asked once per login step before anything plays. Without it, login
        // steps fail.
        std::function<std::optional<std::vector<TourStep>>(const std::string& member, std::string& error)>
            login;
        // Opens the screen registered as `name` with `parameters`, `how` over `from` (the top screen,
        // null when none); calls nothing back: returns "" or what went wrong. Without it, open steps
        // fail.
        std::function<std::string(const std::string& name, const base::Json& parameters, TourStep::How how,
            std::shared_ptr<ViewController> from)>
            open;
        // Does what a chat step asks ("connect": open the chat socket); returns "" or what went
        // wrong. Without it, chat steps fail.
        std::function<std::string(const std::string& what)> chat;
    };
    struct Options {
        // Where the pictures go (created when missing).
        std::string folder = "screenshots";
        double stepDelay = 0;
        // Each wait lasts this many times its step's seconds in real time. Tests set more: under the
        // sanitizers on a busy machine the client runs several times slower, and a wait there only
        // guards against a hang.
        double waitScale = 1;
        Hooks hooks;
        // Each failure's line; standard error when empty.
        std::function<void(const std::string& line)> report;
        // Runs once the last step is over.
        std::function<void()> finished;
        // Runs at each screenshot once its picture is written, with the picture's path, while the
        // screen shows: a check of what it shows, for instance.
        std::function<void(const std::string& picture)> pictured;
    };

    static std::shared_ptr<TourPlayer> make(Tour tour, Options options);
    TourPlayer(Key, Tour tour, Options options);

    // Plays from the first step on the next turn of the loop.
    void start();
    bool isFinished() const { return finished_; }
    // One line per failed step.
    const std::vector<std::string>& failures() const { return failures_; }
    // Every picture written, in order.
    const std::vector<std::string>& written() const { return written_; }

    static constexpr double kPollInterval = 0.05;
    // How long a tap waits for its target to take it (times the wait scale).
    static constexpr double kTapWait = 10;
    static constexpr int kQuietLimitMs = 3000;
    // How far past the moment a picture is asked for the timers of a finishing animation are leapt
    // to (clocks that leap only): short enough that a toast or a held finger's long press stays.
    static constexpr double kFinishingSpan = 0.25;
    // The most timers one poll of a wait leaps to.
    static constexpr int kMaxLeaps = 1000;

    // "" when the client is idle, else what keeps it busy ("2 transfers run").
    std::string busy() const;

private:
    // A step as it plays: a step of the file, or one of the steps a login step stands for.
    struct Planned {
        TourStep step;
        // The file's step (from 0) it belongs to.
        size_t origin = 0;
        // What goes wrong when it plays (a login step whose member is unknown), when not "".
        std::string error = {};
        // Set on the steps of a login: the first step past the login's steps, where a failure goes on,
        // and the login step, for messages.
        std::optional<size_t> groupEnd = std::nullopt;
        std::string within = {};
    };

    // Step `index` after `delay` seconds of the loop's clock (the end of the tour past the last).
    void schedule(size_t index, double delay);
    // Runs `then` after `delay` while the player lives; replaces what was waiting.
    void later(double delay, std::function<void(TourPlayer&)> then);
    void run(size_t index);
    // Whether the condition of a wait, gone or idle step holds, or a tap's target can take it.
    bool holds(const TourStep& step) const;
    // Why the target of a tap cannot take it now; "" when it can.
    std::string untappable(const TourTarget& target) const;
    // The condition of step `index` holds: a tap taps, and the step is over.
    void met(size_t index);
    // Until the condition of step `index` holds, or fails it past `deadline`. Headless, a wait with
    // nothing left but timers leaps the loop's clock to the next one, up to `clockDeadline` on it.
    void poll(size_t index, std::chrono::steady_clock::time_point deadline, double clockDeadline);
    // `seconds` of a wait in real time.
    std::chrono::steady_clock::duration scaled(double seconds) const;
    // `clockHorizon`: the loop's time until which timers due are leapt to before the picture.
    void shoot(size_t index, std::chrono::steady_clock::time_point deadline, double clockHorizon);
    // The step is over: the next one after the delay.
    void finish(size_t index);
    void fail(size_t index, const std::string& what);
    std::shared_ptr<View> find(const TourTarget& target) const;
    // "" or what went wrong.
    std::string back();
    std::string tab(size_t index);
    std::string open(const TourStep& step);
    // Writes `name` under the screenshot number `number`; the path, or "" on failure.
    std::string picture(size_t number, const std::string& name);

    std::vector<Planned> plan_;
    Options options_;
    UIDriver driver_;
    base::Timer timer_;
    // The number (from 1) of each screenshot step, and whether a failure already took its picture.
    std::vector<size_t> numbers_;
    std::vector<bool> taken_;
    size_t screenshotCount_ = 0;
    std::vector<std::string> failures_;
    std::vector<std::string> written_;
    // Where the held finger is down.
    std::optional<gfx::Point> held_;
    bool started_ = false;
    bool finished_ = false;
};

} // namespace ui
