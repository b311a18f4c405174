/*
 * Nothing is heard: playing id 4095 only records the call, described as "play system sound 4095".
 */
#include "kits/SystemSound.h"

#include "kits/KitCalls.h"

#include <string>

namespace kits {

void SystemSound::play(unsigned soundId)
{
    CallLog::record({"SystemSound", "playSystemSound", base::Json::array({soundId})},
        "play system sound " + std::to_string(soundId));
}

} // namespace kits
