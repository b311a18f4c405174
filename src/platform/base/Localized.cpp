#include "base/Localized.h"

#include <atomic>

namespace {

std::atomic<base::Localizer> installed{nullptr};

} // namespace

namespace base {

std::string localizedString(std::string_view key)
{
    Localizer lookup = installed.load(std::memory_order_acquire);
    std::string text = lookup ? lookup(key) : std::string();
    // Before a language is chosen the key itself shows, as it did before there was a lookup.
    return text.empty() ? std::string(key) : text;
}

void setLocalizer(Localizer lookup)
{
    installed.store(lookup, std::memory_order_release);
}

} // namespace base
