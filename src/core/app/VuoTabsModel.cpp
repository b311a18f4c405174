/*
 * Builds the root tab bar's entries from the "vuo_tabs" text, with a built-in layout to fall back
 * on. modelsWithSettingText picks the layout and passes each object of its "list" to modelWithDic,
 * which flattens the nested "page" into the model's own fields. Hidden entries are returned too,
 * so callers tell them apart with isShow.
 */
#include "core/app/VuoTabsModel.h"

#include "base/JsonValue.h"

namespace {

// The hidden third entry is one community's event page; it is never shown. The names are looked up
// when the bar is built. textKeys: "推荐", "频道", "活动", "发现", "我的"
constexpr const char* kBuiltInList = R"({"list":[
{"tab_id":0,"imgID":"app_0","name":"推荐","page":{"url":"","isFistPage":false,"isShow":true}},
{"tab_id":1,"imgID":"app_1","name":"频道","page":{"url":"","isFistPage":false,"isShow":true}},
{"tab_id":4,"imgID":"app_4_2","name":"活动","page":{"url":"http://velmora.example/event","isFistPage":false,"isShow":false,"type":"found","check_id":"event","tab_img":"2"}},
{"tab_id":2,"imgID":"app_2","name":"发现","page":{"url":"","isFistPage":false,"isShow":true}},
{"tab_id":3,"imgID":"app_3","name":"我的","page":{"url":"","isFistPage":false,"isShow":true}}
]})";

} // namespace

VuoTabsModel VuoTabsModel::modelWithDic(const base::Json& dic)
{
    VuoTabsModel model;
    model.tab_id = static_cast<long>(base::longLongValue(dic, "tab_id"));
    model.imgID = base::stringOr(dic, "imgID", "");
    model.name = base::stringOr(dic, "name", "");
    // A null Json read in place of a missing "page", so the page fields take their empty or false
    // defaults without a separate branch.
    static const base::Json none;
    const base::Json* page = base::find(dic, "page");
    const base::Json& p = page ? *page : none;
    model.url = base::stringOr(p, "url", "");
    model.fistPage = base::boolValue(p, "isFistPage");
    model.show = base::boolValue(p, "isShow");
    // The built-in entries carry no "isShowNewPage", so it reads as false for them.
    model.showNewPage = base::boolValue(p, "isShowNewPage");
    return model;
}

const char* VuoTabsModel::builtInListText()
{
    return kBuiltInList;
}

std::vector<VuoTabsModel> VuoTabsModel::modelsWithSettingText(const std::string& text)
{
    // Parsed on the first call and kept, so that layout can refer to it without a copy.
    static const base::Json builtIn = base::parseJson(kBuiltInList).value_or(base::Json());
    std::optional<base::Json> parsed = base::parseJson(text);
    // The text {} is an object, so it is used and gives no tabs; [] or broken text selects the
    // built-in list.
    const base::Json& layout = parsed && parsed->is_object() ? *parsed : builtIn;
    std::vector<VuoTabsModel> models;
    const base::Json* list = base::find(layout, "list");
    if (!list || !list->is_array())
        return models;
    for (const auto& entry : *list)
        if (entry.is_object())
            models.push_back(modelWithDic(entry));
    return models;
}
