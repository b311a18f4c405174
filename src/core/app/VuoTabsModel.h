#pragma once

#include "base/Json.h"

#include <string>
#include <vector>

// One tab of the root tab bar, from an entry of the "vuo_tabs" setting.
struct VuoTabsModel {
    // Which page the tab shows: 0 recommend, 1 channels, 2 discover, 3 me, 4 a community-site page.
    long tab_id = 0;
    std::string imgID;
    std::string name;
    std::string url;
    bool fistPage = false;
    bool show = false;
    bool showNewPage = false;

    bool isFistPage() const { return fistPage; }
    bool isShow() const { return show; }
    bool isShowNewPage() const { return showNewPage; }

    // Any value: what is missing or of another type reads as empty or false.
    static VuoTabsModel modelWithDic(const base::Json& dic);

    // The tab layout text used when the community sends none.
    static const char* builtInListText();
    // Every object entry of a "vuo_tabs" text, shown or not, in order: the built-in list when the
    // text is not a JSON object; none when its "list" is missing or not an array.
    static std::vector<VuoTabsModel> modelsWithSettingText(const std::string& text);
};
