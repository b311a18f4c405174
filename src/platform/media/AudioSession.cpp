#include "media/AudioSession.h"

namespace media {

namespace {
AudioSession* instance = nullptr;
}

AudioSession& AudioSession::shared()
{
    if (!instance)
        instance = new AudioSession();
    return *instance;
}

void AudioSession::reset()
{
    delete instance;
    instance = nullptr;
}

} // namespace media
