#include "audio/EWAudioStreamer.h"

EWAudioStreamer& EWAudioStreamer::shareManager()
{
    static EWAudioStreamer streamer;
    return streamer;
}

void EWAudioStreamer::resetShareManager()
{
    shareManager() = EWAudioStreamer();
}
