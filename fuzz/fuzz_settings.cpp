// Settings documents through every reader: the bytes as a whole document, and as the text of each
// structured setting inside an otherwise valid one.
#include "core/app/AppSettingDocument.h"
#include "core/app/ChosenLanguage.h"
#include "core/app/SharingKeys.h"
#include "core/app/VuoTabsModel.h"
#include "core/util/QLLocalizable.h"

#include "FuzzHome.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "base/JsonValue.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_settings {

namespace {

volatile size_t sink;

void readAll(const base::Json& json)
{
    size_t n = appsetting::isOpenLifePindaoWithJSON(json);
    n += appsetting::themeColorWithJSON(json).has_value();
    if (auto tabs = appsetting::tabsWithJSON(json))
        n += tabs->size();
    n += appsetting::hotNaviListWithJSON(json).size();
    n += static_cast<size_t>(appsetting::naviCellStyleWithJSON(json));
    n += appsetting::isOpenValidateCodeWithJSON(json) + appsetting::isCreatePindaoLimitWithJSON(json);
    if (auto ad = appsetting::adWithJSON(json))
        n += ad->imageID.size() + ad->urlStr.value_or("").size();
    n += appsetting::isOpenLanguagesWithJSON(json) + appsetting::languagesWithJSON(json).size();
    n += appsetting::isOpenAnonymityWithJSON(json) + appsetting::isOpenPayWithJSON(json)
        + appsetting::isOpenMoneyPayWithJSON(json) + appsetting::isOpenCopyright(json)
        + appsetting::isOpenAppCopyright(json) + appsetting::isOpenPostTradingAuth(json);
    n += appsetting::focusNameWithJSON(json).size() + appsetting::unfocusNameWithJSON(json).size()
        + appsetting::pindaoNameWithJSON(json).size();
    // The tab parse without the channel prefetch, which would go to the network.
    if (const base::Json* entry = appsetting::jsonForkey("vuo_tabs", json))
        if (const base::Json* text = base::find(*entry, "setting"); text && text->is_string())
            n += VuoTabsModel::modelsWithSettingText(text->get<std::string>()).size();
    SharingKeys::getKey(json);
    sink = n;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The language switch stores the choice: keep it out of the real home.
    fuzz::privateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Every other input runs with a language the member chose, which a parse must leave alone.
    chosenlanguage::save(size % 2 ? "en" : "");
    const auto before = QLLocalizable::userLanguage();
    if (auto json = base::parseJson(bytes))
        readAll(*json);

    // "language" is left out here: switching the language reads its table and writes the defaults,
    // which would slow every run down; whole documents still reach it.
    base::Json list = base::Json::array();
    for (const char* key : {"themecolor", "tabs", "navigation", "app_start_ad", "language_offOn", "vuo_tabs",
             "isOpenPay", "isOpenCopyright", "style"})
        list.push_back({{"key", key}, {"setting", bytes}});
    readAll(base::Json{{"list", std::move(list)}, {"app_status", bytes}});
    if (size % 2 && QLLocalizable::userLanguage() != before)
        __builtin_trap();
    return 0;
}

} // namespace fuzz_settings
