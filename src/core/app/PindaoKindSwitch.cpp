/*
 * Hands out one shared switch, so its setter and its readers see the same flag.
 */
#include "core/app/PindaoKindSwitch.h"

#include "base/Singleton.h"

PindaoKindSwitch& PindaoKindSwitch::shared()
{
    return base::Singleton<PindaoKindSwitch>::instance();
}
