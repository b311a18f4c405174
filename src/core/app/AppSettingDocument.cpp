/*
 * Reads typed settings out of the community's settings document and keeps that document in a
 * versioned archive. The WithJSON readers work on a document passed in: they find an entry by key,
 * take its "setting" and convert it, each with its own answer for an absent entry. The sd_
 * functions load the archive through sd_json and pass it to the matching reader. Most readers only
 * compute a value, but languagesWithJSON can switch the user's language and vuoTabsWithJSON starts
 * prefetches.
 */
#include "core/app/AppSettingDocument.h"

#include "core/app/ChosenLanguage.h"
#include "core/app/CommunitySite.h"
#include "core/app/SharingKeys.h"
#include "core/store/VersionedArchive.h"
#include "core/util/QLLocalizable.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/Text.h"

#include <cctype>

namespace {

constexpr const char* kAppSetting = "AppSetting";

// The "setting" of an entry, or null when the entry is absent.
const base::Json* setting(const std::string& key, const base::Json& json)
{
    const base::Json* entry = appsetting::jsonForkey(key, json);
    // Stands for an entry that exists but has no "setting". Callers thus get a JSON null rather
    // than a null pointer, and their answer for an absent entry doesn't apply. It is static
    // because its address is returned.
    static const base::Json missing;
    if (!entry)
        return nullptr;
    const base::Json* value = base::find(*entry, "setting");
    return value ? value : &missing;
}

// A text setting; nullopt when absent or of another type.
std::optional<std::string> textSetting(const std::string& key, const base::Json& json)
{
    // Numbers and booleans aren't converted here: a setting of 1 gives nullopt, the text "1" gives
    // "1".
    const base::Json* value = setting(key, json);
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

// A text setting that holds JSON; nullopt when absent, not text or not JSON.
std::optional<base::Json> jsonSetting(const std::string& key, const base::Json& json)
{
    std::optional<std::string> text = textSetting(key, json);
    return text ? base::parseJson(*text) : std::nullopt;
}

// Switches read by the integer value of their setting.
bool onWhenZero(const std::string& key, const base::Json& json)
{
    const base::Json* value = setting(key, json);
    // Absent means off, although the integer value 0 means on, so the pointer has to be tested
    // before the value.
    return value && base::longLongValue(*value) == 0;
}

bool onWhenNonZero(const std::string& key, const base::Json& json, bool absent)
{
    const base::Json* value = setting(key, json);
    // `absent` answers only for a missing entry; an entry that is there is judged by its integer
    // value.
    return value ? base::longLongValue(*value) != 0 : absent;
}

std::string captionOr(const std::string& key, const base::Json& json, const char* fallback)
{
    const base::Json* value = setting(key, json);
    // The localized fallback covers a missing entry and a null setting. An empty text is neither,
    // so it is used as the caption.
    if (value && !value->is_null())
        return base::stringValue(*value);
    return QLLocalizable::localizedString(fallback);
}

// The bundle's defaults: a settings document, or the bare list of entries.
base::Json bundleDocument()
{
    const base::Json& value = base::Bundle::main().infoValue("app_setting");
    std::optional<base::Json> parsed;
    // The bundle may hold the defaults as JSON text or as a ready structure; text that doesn't
    // parse and other types give a null document.
    if (value.is_string())
        parsed = base::parseJson(value.get<std::string>());
    else if (value.is_object() || value.is_array())
        parsed = value;
    if (!parsed)
        return base::Json();
    // A bare list is wrapped as {"list": [...]}, the shape jsonForkey searches. Such a document
    // has no "app_status", so channel creation isn't limited by it.
    if (parsed->is_array())
        return base::Json{{"list", std::move(*parsed)}};
    return parsed->is_object() ? std::move(*parsed) : base::Json();
}

} // namespace

namespace appsetting {

bool isAppSettingFileExist()
{
    return VersionedArchive::exists(kAppSetting);
}

base::Json sd_json()
{
    // The defaults are written only while this version has no archive, so a document stored by a
    // refresh isn't overwritten. Without usable defaults a null is written, and the read below
    // then yields a null document.
    if (!VersionedArchive::exists(kAppSetting))
        VersionedArchive::write(kAppSetting, bundleDocument());
    std::optional<base::Json> document = VersionedArchive::read(kAppSetting);
    base::Json json = document && document->is_object() ? std::move(*document) : base::Json();
    SharingKeys::getKey(json);
    return json;
}

// The result points into `json`, so it is valid only while that document lives and stays
// unchanged. Keys are compared exactly, including case, and entries whose "key" isn't text are
// passed over.
const base::Json* jsonForkey(const std::string& key, const base::Json& json)
{
    const base::Json* list = base::find(json, "list");
    if (!list || !list->is_array())
        return nullptr;
    for (const auto& entry : *list) {
        const base::Json* entryKey = base::find(entry, "key");
        if (entryKey && entryKey->is_string() && entryKey->get_ref<const std::string&>() == key)
            return &entry;
    }
    return nullptr;
}

bool isOpenLifePindaoWithJSON(const base::Json& json)
{
    return onWhenZero("isOpenLifePindao", json);
}

std::optional<gfx::Color> themeColorWithJSON(const base::Json& json)
{
    // The setting is text that itself holds JSON, such as {"color": "#1a2b3c"}, so it is parsed
    // before "color" is looked up.
    std::optional<base::Json> value = jsonSetting("themecolor", json);
    const base::Json* color = value ? base::find(*value, "color") : nullptr;
    if (!color || !color->is_string())
        return std::nullopt;
    const std::string& hex = color->get_ref<const std::string&>();
    // Only "#" followed by six hex digits passes: "#1a2b3c" has 7 characters, while "#fff" has 4
    // and gives nullopt. The digits are checked here so that fromHex sees nothing else.
    if (hex.size() != 7 || hex[0] != '#')
        return std::nullopt;
    for (size_t i = 1; i < hex.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(hex[i])))
            return std::nullopt;
    return gfx::Color::fromHex(hex);
}

std::optional<std::vector<KRTab>> tabsWithJSON(const base::Json& json)
{
    std::optional<std::string> text = textSetting("tabs", json);
    return text ? KRTab::tabsWithSettingText(*text) : std::nullopt;
}

base::Json hotNaviListWithJSON(const base::Json& json)
{
    return jsonSetting("navigation", json).value_or(base::Json());
}

long naviCellStyleWithJSON(const base::Json& json)
{
    const base::Json* value = setting("style", json);
    // Just the value 1 selects style 1; any other value, such as 2, and an absent entry give 0.
    return value && base::longLongValue(*value) == 1 ? 1 : 0;
}

bool isOpenValidateCodeWithJSON(const base::Json& json)
{
    return onWhenZero("isOpenValidateCode", json);
}

bool isCreatePindaoLimitWithJSON(const base::Json& json)
{
    // Reads the document's top level, not the entry list, so an entry keyed "app_status" has no
    // effect.
    return base::longLongValue(json, "app_status") == 1;
}

std::optional<KRAd> adWithJSON(const base::Json& json)
{
    std::optional<std::string> text = textSetting("app_start_ad", json);
    return text ? KRAd::adWithSettingText(*text) : std::nullopt;
}

bool isOpenLanguagesWithJSON(const base::Json& json)
{
    std::optional<std::string> text = textSetting("language_offOn", json);
    // Text only: a setting stored as the number 1 gives no text and reads as off. The text is
    // wrapped in a JSON value so that longLongValue can read it as an integer.
    return text && base::longLongValue(base::Json(*text)) != 0;
}

std::vector<std::string> languagesWithJSON(const base::Json& json)
{
    std::optional<std::string> text = textSetting("language", json);
    // Without a language text the function leaves here, before the current language is touched.
    if (!text)
        return {};
    std::vector<std::string> codes = base::split(*text, "|");
    const std::string last = codes.empty() ? std::string() : codes.back();
    // The last code decides: "zh|en|bo" ends in "bo" and selects "bo-CN", "zh|en" selects "en",
    // and "en|zh" falls to "zh-Hans". A language the member has already chosen is left alone, but
    // the codes are returned either way.
    if (!chosenlanguage::stored())
        QLLocalizable::setUserlanguage(last == "bo" ? "bo-CN" : last == "en" ? "en" : "zh-Hans");
    return codes;
}

bool isOpenAnonymityWithJSON(const base::Json& json)
{
    return onWhenNonZero("isOpenAnonymity", json, true);
}

bool isOpenPayWithJSON(const base::Json& json)
{
    return onWhenNonZero("isOpenPay", json, true);
}

bool isOpenMoneyPayWithJSON(const base::Json& json)
{
    return onWhenNonZero("isOpenMoneyPay", json, true);
}

bool isOpenCopyright(const base::Json& json)
{
    // An entry in the document outranks the bundle, whatever it holds. Just the exact text "no"
    // turns the switch off, so a boolean false, a 0 or a missing "setting" leaves it on.
    if (const base::Json* value = setting("isOpenCopyright", json))
        return !(value->is_string() && value->get_ref<const std::string&>() == "no");
    const base::Json& bundle = base::Bundle::main().infoValue("APP_OPEN_COPYRIGHT");
    return !(bundle.is_string() && bundle.get_ref<const std::string&>() == "no");
}

bool isOpenAppCopyright(const base::Json& json)
{
    return onWhenNonZero("appCopyrightIdentity", json, true);
}

bool isOpenPostTradingAuth(const base::Json& json)
{
    return onWhenNonZero("post_trading_auth", json, false);
}

std::vector<VuoTabsModel> vuoTabsWithJSON(const base::Json& json)
{
    std::optional<std::string> text = textSetting("vuo_tabs", json);
    std::vector<VuoTabsModel> shown;
    // A document without the setting goes through the same parser with the built-in list text, so
    // both sources give the same kind of models.
    for (auto& model : VuoTabsModel::modelsWithSettingText(text ? *text : VuoTabsModel::builtInListText())) {
        // Runs before the isShow test, so hidden tabs are offered for prefetching too, and before
        // the move below, which may empty the model's url.
        CommunitySite::prefetchChannelOfTabUrl(model.url);
        if (model.isShow())
            shown.push_back(std::move(model));
    }
    return shown;
}

// The setting names are crossed on purpose: "app_unfocus_btn_name" captions a followed channel.
std::string focusNameWithJSON(const base::Json& json)
{
    return captionOr("app_unfocus_btn_name", json, "已关注");
}

// The other half of the crossing: "app_focus_btn_name" captions a channel that isn't followed yet.
std::string unfocusNameWithJSON(const base::Json& json)
{
    return captionOr("app_focus_btn_name", json, "关注");
}

std::string pindaoNameWithJSON(const base::Json& json)
{
    return captionOr("app_pindao_name", json, "频道");
}

// As in the other sd_ readers, the loaded document is a temporary that lives until the return
// expression ends. That is enough because the reader returns a value; a pointer from jsonForkey
// would dangle here.
bool sd_isOpenLifePindao()
{
    return isOpenLifePindaoWithJSON(sd_json());
}
std::string sd_focusName()
{
    return focusNameWithJSON(sd_json());
}
std::string sd_unfocusName()
{
    return unfocusNameWithJSON(sd_json());
}
std::string sd_pindaoName()
{
    return pindaoNameWithJSON(sd_json());
}
std::optional<gfx::Color> sd_themeColor()
{
    return themeColorWithJSON(sd_json());
}
std::optional<std::vector<KRTab>> sd_tabs()
{
    return tabsWithJSON(sd_json());
}
base::Json sd_hotNaviList()
{
    return hotNaviListWithJSON(sd_json());
}
long sd_naviCellStyle()
{
    return naviCellStyleWithJSON(sd_json());
}
bool sd_isOpenValidateCode()
{
    return isOpenValidateCodeWithJSON(sd_json());
}
bool sd_isCreatePindaoLimit()
{
    return isCreatePindaoLimitWithJSON(sd_json());
}
std::optional<KRAd> sd_ad()
{
    return adWithJSON(sd_json());
}
// Not a plain read: through languagesWithJSON it can also switch the user's language.
std::vector<std::string> sd_languages()
{
    return languagesWithJSON(sd_json());
}
bool sd_isOpenLanguages()
{
    return isOpenLanguagesWithJSON(sd_json());
}
bool sd_isOpenAnonymity()
{
    return isOpenAnonymityWithJSON(sd_json());
}
bool sd_isOpenPay()
{
    return isOpenPayWithJSON(sd_json());
}
bool sd_isOpenMoneyPay()
{
    return isOpenMoneyPayWithJSON(sd_json());
}

// Writes the document as given, without checking its shape. It should be an object, since sd_json
// answers null for any other archived type.
bool store(const base::Json& json)
{
    return VersionedArchive::write(kAppSetting, json);
}

} // namespace appsetting
