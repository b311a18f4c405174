/*
 * Keeps the session's category, active flag and route as plain state, and tells listeners when the
 * route changes. Both route setters store the new state first and then post the news, so a
 * listener that asks for the route sees the latest one, even if it changed twice before the turn.
 */
#include "media/AudioSession.h"

#include "base/RunLoop.h"
#include "base/Singleton.h"

#include <algorithm>

namespace media {

AudioSession& AudioSession::shared()
{
    return base::Singleton<AudioSession>::instance();
}

void AudioSession::setCategory(const std::string& category, unsigned options)
{
    category_ = category;
    categoryOptions_ = options;
}

void AudioSession::setActive(bool active, unsigned options)
{
    // Activating leaves the answer of the last deactivation as it was.
    if (!active)
        notifiedOthers_ = (options & kActivationOptionNotifyOthersOnDeactivation) != 0;
    active_ = active;
}

std::string AudioSession::currentRouteOutputName() const
{
    return override_ == PortOverride::Speaker ? kSpeakerRoute : route_;
}

void AudioSession::setCurrentRoute(std::string outputName, RouteChangeReason reason)
{
    route_ = std::move(outputName);
    // Cleared without a second event; a listener can then override to the speaker again and get
    // past the equality check.
    override_ = PortOverride::None;
    raiseRouteChange(reason);
}

void AudioSession::overrideOutputAudioPort(PortOverride port)
{
    // Also ends the loop when a listener answers each Override by setting the same port.
    if (port == override_)
        return;
    override_ = port;
    raiseRouteChange(RouteChangeReason::Override);
}

base::ObserverToken AudioSession::addRouteChangeListener(RouteChangeListener listener)
{
    auto alive = std::make_shared<std::atomic<bool>>(true);
    // Dead entries leave the list only here; until then raising skips them by their flag.
    std::erase_if(listeners_, [](const Listener& entry) { return !*entry.alive; });
    listeners_.push_back({alive, std::move(listener)});
    return base::ObserverToken(alive);
}

void AudioSession::raiseRouteChange(RouteChangeReason reason)
{
    // Heard on the next turn, as the platform reports it: a listener that changes the route again (an
    // override) is not called back inside its own call.
    std::vector<Listener> listeners = listeners_;
    // The flag is read at call time, so a token dropped after posting still silences its listener.
    base::post([listeners = std::move(listeners), reason] {
        for (const Listener& entry : listeners)
            if (*entry.alive)
                entry.listener(reason);
    });
}

} // namespace media
