#include "media/AudioSession.h"

#include "base/Singleton.h"

namespace media {

AudioSession& AudioSession::shared()
{
    return base::Singleton<AudioSession>::instance();
}

} // namespace media
