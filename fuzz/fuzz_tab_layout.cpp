// Tab layout, earlier tab and advertisement texts from the settings.
#include "core/app/KRAd.h"
#include "core/app/KRTab.h"
#include "core/app/VuoTabsModel.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_tab_layout {

namespace {
// Sizes and flags from three settings readers, each given the same text, are summed into this
// volatile, whose write the compiler must keep, so the sum is not optimised away. The values
// themselves are not checked: an input fails only when a reader breaks on it.
volatile size_t sink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t n = 0;
    for (const auto& tab : VuoTabsModel::modelsWithSettingText(text))
        n += tab.name.size() + tab.imgID.size() + tab.url.size() + static_cast<size_t>(tab.tab_id)
            + tab.isShow();
    if (auto tabs = KRTab::tabsWithSettingText(text))
        for (const auto& tab : *tabs)
            n += tab.name.size() + tab.page.size();
    if (auto ad = KRAd::adWithSettingText(text))
        n += ad->imageID.size() + ad->urlStr.value_or("").size();
    sink = n;
    return 0;
}

} // namespace fuzz_tab_layout
