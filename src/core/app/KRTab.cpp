/*
 * Turns the text of the "tabs" setting into KRTab values. The text is parsed, its "tabs" array is
 * walked in order, and tabWithDic converts each object element.
 */
#include "core/app/KRTab.h"

#include "base/JsonValue.h"

KRTab KRTab::tabWithDic(const base::Json& dic)
{
    KRTab tab;
    tab.ID = static_cast<long>(base::longLongValue(dic, "id"));
    tab.name = base::stringOr(dic, "name", "");
    tab.imgName = base::stringOr(dic, "img", "");
    tab.imgNameSelected = base::stringOr(dic, "img_s", "");
    // Without a "page" the tab keeps its default Json.
    if (const base::Json* page = base::find(dic, "page"))
        tab.page = *page;
    return tab;
}

std::optional<std::vector<KRTab>> KRTab::tabsWithSettingText(const std::string& text)
{
    std::optional<base::Json> layout = base::parseJson(text);
    const base::Json* list = layout ? base::find(*layout, "tabs") : nullptr;
    // A failed parse also leaves list null and ends here, while an empty array passes and gives an
    // empty vector, not nullopt.
    if (!list || !list->is_array())
        return std::nullopt;
    std::vector<KRTab> tabs;
    for (const auto& entry : *list)
        if (entry.is_object())
            tabs.push_back(tabWithDic(entry));
    return tabs;
}
