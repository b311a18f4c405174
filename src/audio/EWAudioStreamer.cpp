#include "audio/public/EWAudioStreamer.h"

#include "base/Singleton.h"

EWAudioStreamer& EWAudioStreamer::shareManager()
{
    return base::Singleton<EWAudioStreamer>::instance();
}
