/*
 * Finds the ICU text module's entry point on first use and keeps the result, null included, for
 * the rest of the process.
 */
#include "base/Log.h"
#include "base/ModuleLibrary.h"
#include "base/icu/IcuText.h"

namespace base::detail {

IcuText* icuText()
{
    // A static's initializer runs once, so a failed load is logged once.
    static IcuText* const icu = [] {
        ModuleLibrary library(VELMORA_ICU_MODULE);
        auto entry = library.entry<decltype(&velmora_icu_text)>("velmora_icu_text");
        if (!entry) {
            log(LogLevel::Error, "text: no ICU module (", library.error(),
                "); patterns, dates and grapheme clusters are unavailable");
            return static_cast<IcuText*>(nullptr);
        }
        return entry();
    }();
    return icu;
}

} // namespace base::detail
