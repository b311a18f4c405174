/*
 * Shapes the process's shared audio session for recording or playing and reacts to route changes.
 * The state proper lives in the session; a helper adds only its recording flag and its listener
 * token. resetSettings picks the output port, then the category, then activates the session;
 * initSession, the end of a recording and the route listener all work through it.
 */
#include "audio/recording/AudioHelper.h"

#include "base/Log.h"

namespace {

media::AudioSession& session()
{
    return media::AudioSession::shared();
}

} // namespace

bool AudioHelper::hasMicphone() const
{
    return session().isInputAvailable();
}

bool AudioHelper::hasHeadset() const
{
    const std::string route = session().currentRouteOutputName();
    if (route.empty())
        return false;
    // A substring match, so "Headphones" counts through "Headphone". A route without a name
    // counted as no headset above and so gets the loudspeaker.
    return route.find("Headphone") != std::string::npos || route.find("Headset") != std::string::npos;
}

void AudioHelper::resetOutputTarget()
{
    const bool headset = hasHeadset();
    base::log(base::LogLevel::Debug, "Will Set output target is_headset = ", headset ? "YES" : "NO", " .");
    session().overrideOutputAudioPort(
        headset ? media::AudioSession::PortOverride::None : media::AudioSession::PortOverride::Speaker);
}

bool AudioHelper::checkAndPrepareCategoryForRecording()
{
    recording = true;
    const bool microphone = hasMicphone();
    if (microphone)
        session().setCategory("playAndRecord");
    resetOutputTarget();
    return microphone;
}

void AudioHelper::resetCategory()
{
    if (!recording)
        session().setCategory("playback");
}

void AudioHelper::resetSettings()
{
    resetOutputTarget();
    resetCategory();
    session().setActive(true);
}

void AudioHelper::cleanUpForEndRecording()
{
    // Cleared first: resetCategory leaves the category alone while the flag is set, and playback
    // would not come back.
    recording = false;
    resetSettings();
}

std::string AudioHelper::printCurrentCategory() const
{
    return session().category();
}

void AudioHelper::initSession()
{
    recording = false;
    resetSettings();
    routeListener_ = session().addRouteChangeListener(&AudioHelper::routeChanged);
    printCurrentCategory();
    session().setActive(true);
}

void AudioHelper::routeChanged(media::AudioSession::RouteChangeReason reason)
{
    using Reason = media::AudioSession::RouteChangeReason;
    // A static listener has no helper at hand; this fresh one has recording false, so its
    // resetSettings selects the playback category.
    AudioHelper helper;
    if (reason == Reason::OldDeviceUnavailable)
        helper.resetSettings();
    if (!helper.hasHeadset()) {
        base::NotificationCenter::defaultCenter().post(kUnpluggingHeadset);
        return;
    }
    if (reason == Reason::NoSuitableRouteForCategory) {
        helper.resetSettings();
        base::NotificationCenter::defaultCenter().post(kLostMicroPhone);
        helper.printCurrentCategory();
    } else if (reason == Reason::NewDeviceAvailable) {
        helper.resetSettings();
        if (!helper.hasMicphone())
            base::NotificationCenter::defaultCenter().post(kPluggInMicrophone);
    }
}
