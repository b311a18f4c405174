#pragma once

#include "base/NotificationCenter.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace media {

// The process's audio session: the category it plays in with its options, whether it is active, and
// the route sound takes (its output, the loudspeaker override) with the changes of that route. This
// computer has no headset jack to watch: the route is the loudspeaker unless the platform or a test
// says otherwise (setCurrentRoute). Main thread only.
class AudioSession {
public:
    // Category options, as bits.
    enum CategoryOptions : unsigned {
        kCategoryOptionNone = 0,
        // Play-and-record plays through the loudspeaker rather than the earpiece.
        kCategoryOptionDefaultToSpeaker = 1u << 3,
    };
    // Activation options, as bits.
    enum ActivationOptions : unsigned {
        kActivationOptionNone = 0,
        // Deactivating lets other audio that this session interrupted resume.
        kActivationOptionNotifyOthersOnDeactivation = 1u << 0,
    };
    // Why the route changed, by the platform's numbers.
    enum class RouteChangeReason : int32_t {
        Unknown = 0,
        NewDeviceAvailable = 1,
        OldDeviceUnavailable = 2,
        CategoryChange = 3,
        Override = 4,
        NoSuitableRouteForCategory = 7,
    };
    enum class PortOverride { None, Speaker };
    using RouteChangeListener = std::function<void(RouteChangeReason)>;

    // The output route when nothing is plugged in, and the loudspeaker's own name.
    static constexpr const char* kSpeakerRoute = "Speaker";

    static AudioSession& shared();

    void setCategory(const std::string& category, unsigned options = kCategoryOptionNone);
    const std::string& category() const { return category_; }
    unsigned categoryOptions() const { return categoryOptions_; }
    void setActive(bool active, unsigned options = kActivationOptionNone);
    bool isActive() const { return active_; }
    // Whether the last deactivation asked to let other audio resume.
    bool notifiedOthersOnDeactivation() const { return notifiedOthers_; }

    // Whether a microphone (or what stands in for it) can be recorded from.
    bool isInputAvailable() const { return inputAvailable_; }
    void setInputAvailable(bool available) { inputAvailable_ = available; }

    // The name of the current route's output ("Speaker", "Headphone", "Headset" …): the loudspeaker
    // while it is overridden to, else the plugged route.
    std::string currentRouteOutputName() const;
    // The platform (or a test) says the plugged route changed: listeners hear `reason`. As on the phone,
    // a new route ends the loudspeaker override, so a headset plugged in is heard through.
    void setCurrentRoute(std::string outputName, RouteChangeReason reason);
    // Sends sound to the loudspeaker whatever is plugged in, or back to the route. A change is heard
    // by the listeners as an override; setting the override in force changes nothing.
    void overrideOutputAudioPort(PortOverride port);
    PortOverride outputPortOverride() const { return override_; }

    // Listeners hear route changes on the main loop's next turn, in the order they were added, as
    // long as the token lives.
    [[nodiscard]] base::ObserverToken addRouteChangeListener(RouteChangeListener listener);
    // Tells the listeners that the route changed (the platform, and tests).
    void raiseRouteChange(RouteChangeReason reason);

private:
    struct Listener {
        std::shared_ptr<std::atomic<bool>> alive;
        RouteChangeListener listener;
    };

    std::string category_ = "ambient";
    unsigned categoryOptions_ = kCategoryOptionNone;
    bool active_ = false;
    bool notifiedOthers_ = false;
    bool inputAvailable_ = true;
    std::string route_ = kSpeakerRoute;
    PortOverride override_ = PortOverride::None;
    std::vector<Listener> listeners_;
};

} // namespace media
