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
//   {"tap": TARGET}                   also {"tap": {"at": [x, y]}}
//   {"longPress": TARGET, "seconds": 1}
//   {"type": "text"}                  into the field being edited
//   {"swipe": {"from": [x, y], "to": [x, y]}, "seconds": 0.3}
//   {"scroll": {"at": [x, y], "dx": 0, "dy": 300}}   the wheel; the content moves by dx, dy points
//   {"back": true}                    the top navigation controller pops (a presented screen at the
//                                     root of its stack is dismissed)
//   {"tab": 0}                        taps the tab bar's i-th button from the left
//   {"open": {"name": "...", "parameters": {...}, "how": "push" | "present" | "root"}}
//                                     a screen opened by name through the application's hook: pushed
//                                     on the top navigation controller (the default), presented over
//                                     the top screen or made the key window's root
//   {"login": "member"}               logs in as a sample member (id or phone)
//   {"screenshot": "name"}            writes NN-name.png, NN counting the tour's screenshots from 01,
//                                     once no transfer runs (waiting at most 3 s), so what the screen
//                                     loads is in the picture
//
// TARGET is {"text": "..."}, {"class": "KRAdView"}, {"identifier": "..."} or {"tag": 12}; a class
// matches a view's own class, with or without its namespace. Points are screen points from the top
// left. Steps are numbered from 1 in messages.
struct TourTarget {
    enum class By { Text, Class, Identifier, Tag, Point };
    By by = By::Text;
    std::string value;
    int tag = 0;
    gfx::Point point;

    // "text “OK”", "class KRAdView", "(20, 30)".
    std::string describe() const;
};

struct TourStep {
    enum class Action { Wait, Tap, LongPress, Type, Swipe, Scroll, Back, Tab, Open, Login, Screenshot };
    enum class How { Push, Present, Root };

    Action action = Action::Wait;
    TourTarget target; // wait, tap, long press
    double seconds = 0; // wait: time-out; long press: hold; swipe: duration
    std::string text; // type: text; open: name; login: member; screenshot: name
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
// waits polled every 50 ms, so it runs the same headless (turn the loop until finished()) and inside
// a desktop window. A step that fails is reported in one line, writes NN-name-failed.png (named
// after the screenshot it leads to) in place of that screenshot, and the tour goes on.
class TourPlayer : public std::enable_shared_from_this<TourPlayer> {
    // Only make() creates players: their timers and call-backs hold them weakly.
    struct Key {
        explicit Key() = default;
    };

public:
    using Done = std::function<void(const std::string& error)>;
    // What the platform layer cannot do alone; the application installs them.
    struct Hooks {
        // Logs in as the member given by id or phone; calls `done` with "" or what went wrong. Without
        // it, login steps fail.
        std::function<void(const std::string& member, Done done)> login;
        // Opens the screen registered as `name` with `parameters`, `how` over `from` (the top screen,
        // null when none); calls nothing back: returns "" or what went wrong. Without it, open steps
        // fail.
        std::function<std::string(const std::string& name, const base::Json& parameters, TourStep::How how,
            std::shared_ptr<ViewController> from)>
            open;
    };
    struct Options {
        // Where the pictures go (created when missing).
        std::string folder = "screenshots";
        double stepDelay = 0;
        Hooks hooks;
        // Each failure's line; standard error when empty.
        std::function<void(const std::string& line)> report;
        // Runs once the last step is over.
        std::function<void()> finished;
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
    static constexpr int kQuietLimitMs = 3000;

private:
    // Step `index` after `delay` seconds of the loop's clock (the end of the tour past the last).
    void schedule(size_t index, double delay);
    // Runs `then` after `delay` while the player lives; replaces what was waiting.
    void later(double delay, std::function<void(TourPlayer&)> then);
    void run(size_t index);
    void poll(size_t index, std::chrono::steady_clock::time_point deadline);
    void shoot(size_t index, std::chrono::steady_clock::time_point deadline);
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

    Tour tour_;
    Options options_;
    UIDriver driver_;
    base::Timer timer_;
    // The number (from 1) of each screenshot step, and whether a failure already took its picture.
    std::vector<size_t> numbers_;
    std::vector<bool> taken_;
    size_t screenshotCount_ = 0;
    std::vector<std::string> failures_;
    std::vector<std::string> written_;
    bool started_ = false;
    bool finished_ = false;
};

} // namespace ui
