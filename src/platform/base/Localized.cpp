#include "base/Localized.h"

#include <atomic>

namespace {

std::atomic<base::Localizer> installed{nullptr};

} // namespace

namespace base {

std::string localizedString(std::string_view key)
{
    Localizer lookup = installed.load(std::memory_order_acquire);
    return lookup ? lookup(key) : std::string(key);
}

void setLocalizer(Localizer lookup)
{
    installed.store(lookup, std::memory_order_release);
}

} // namespace base
