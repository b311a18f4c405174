#include "core/app/KRAppSetting.h"

#include "core/app/ChannelKind.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVUrlCacher.h"
#include "core/net/NetRequest.h"
#include "core/net/NetRequestAll.h"
#include "core/store/VersionedArchive.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/Log.h"
#include "base/Singleton.h"
#include "base/Text.h"
#include "base/UserDefaults.h"

#include <cctype>
#include <cstdio>

namespace {

constexpr const char* kAppSetting = "AppSetting";
constexpr const char* kImeiFile = "imeiFile";
constexpr const char* kAllowLoginWithWeb = "AppAllowLoginWithWeb";
constexpr const char* kCurrencyInfo = "requestCurrencyInfoWithWeb";

// The "setting" of an entry, or null when the entry is absent.
const base::Json* setting(const std::string& key, const base::Json& json)
{
    const base::Json* entry = KRAppSetting::jsonForkey(key, json);
    static const base::Json missing;
    if (!entry)
        return nullptr;
    const base::Json* value = base::find(*entry, "setting");
    return value ? value : &missing;
}

// A text setting; nullopt when absent or of another type.
std::optional<std::string> textSetting(const std::string& key, const base::Json& json)
{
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
    return value && base::longLongValue(*value) == 0;
}

bool onWhenNonZero(const std::string& key, const base::Json& json, bool absent)
{
    const base::Json* value = setting(key, json);
    return value ? base::longLongValue(*value) != 0 : absent;
}

std::string captionOr(const std::string& key, const base::Json& json, const char* fallback)
{
    const base::Json* value = setting(key, json);
    if (value && !value->is_null())
        return base::stringValue(*value);
    return QLLocalizable::localizedString(fallback);
}

std::optional<std::string> storedText(const std::string& key, const base::Json& json)
{
    const base::Json* value = setting(key, json);
    if (!value || value->is_null())
        return std::nullopt;
    return base::stringValue(*value);
}

std::string formatCoordinate(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// The bundle's defaults: a settings document, or the bare list of entries.
base::Json bundleDocument()
{
    const base::Json& value = base::Bundle::main().infoValue("app_setting");
    std::optional<base::Json> parsed;
    if (value.is_string())
        parsed = base::parseJson(value.get<std::string>());
    else if (value.is_object() || value.is_array())
        parsed = value;
    if (!parsed)
        return base::Json();
    if (parsed->is_array())
        return base::Json{{"list", std::move(*parsed)}};
    return parsed->is_object() ? std::move(*parsed) : base::Json();
}

} // namespace

KRAppSetting& KRAppSetting::standardSetting()
{
    return base::Singleton<KRAppSetting>::instance();
}

std::string KRAppSetting::latitudeStr() const
{
    return formatCoordinate(latitude);
}

std::string KRAppSetting::longitudeStr() const
{
    return formatCoordinate(longitude);
}

// ---- The document --------------------------------------------------------------------------

bool KRAppSetting::isAppSettingFileExist()
{
    return VersionedArchive::exists(kAppSetting);
}

base::Json KRAppSetting::sd_json()
{
    if (!VersionedArchive::exists(kAppSetting))
        VersionedArchive::write(kAppSetting, bundleDocument());
    std::optional<base::Json> document = VersionedArchive::read(kAppSetting);
    base::Json json = document && document->is_object() ? std::move(*document) : base::Json();
    getKey(json);
    return json;
}

const base::Json* KRAppSetting::jsonForkey(const std::string& key, const base::Json& json)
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

void KRAppSetting::getKey(const base::Json& json)
{
    KRAppSetting& s = standardSetting();
    s.push_key = storedText("push_key", json);
    s.push_secret = storedText("push_secret", json);
    s.qq_appid = storedText("qq_appid", json);
    s.qq_appsecret = storedText("qq_appsecret", json);
    s.weixin_appid = storedText("weixin_appid", json);
    s.weixin_appsecret = storedText("weixin_appsecret", json);
    s.weibo_appid = storedText("weibo_appid", json);
    s.weibo_appsecret = storedText("weibo_appsecret", json);
    s.weibo_redirecturl = storedText("weibo_redirecturl", json);
}

// ---- Readers ---------------------------------------------------------------------------------

bool KRAppSetting::isOpenLifePindaoWithJSON(const base::Json& json)
{
    return onWhenZero("isOpenLifePindao", json);
}

std::optional<gfx::Color> KRAppSetting::themeColorWithJSON(const base::Json& json)
{
    std::optional<base::Json> value = jsonSetting("themecolor", json);
    const base::Json* color = value ? base::find(*value, "color") : nullptr;
    if (!color || !color->is_string())
        return std::nullopt;
    const std::string& hex = color->get_ref<const std::string&>();
    if (hex.size() != 7 || hex[0] != '#')
        return std::nullopt;
    for (size_t i = 1; i < hex.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(hex[i])))
            return std::nullopt;
    return gfx::Color::fromHex(hex);
}

std::optional<std::vector<KRTab>> KRAppSetting::tabsWithJSON(const base::Json& json)
{
    std::optional<std::string> text = textSetting("tabs", json);
    return text ? KRTab::tabsWithSettingText(*text) : std::nullopt;
}

base::Json KRAppSetting::hotNaviListWithJSON(const base::Json& json)
{
    return jsonSetting("navigation", json).value_or(base::Json());
}

long KRAppSetting::naviCellStyleWithJSON(const base::Json& json)
{
    const base::Json* value = setting("style", json);
    return value && base::longLongValue(*value) == 1 ? 1 : 0;
}

bool KRAppSetting::isOpenValidateCodeWithJSON(const base::Json& json)
{
    return onWhenZero("isOpenValidateCode", json);
}

bool KRAppSetting::isCreatePindaoLimitWithJSON(const base::Json& json)
{
    return base::longLongValue(json, "app_status") == 1;
}

std::optional<KRAd> KRAppSetting::adWithJSON(const base::Json& json)
{
    std::optional<std::string> text = textSetting("app_start_ad", json);
    return text ? KRAd::adWithSettingText(*text) : std::nullopt;
}

bool KRAppSetting::isOpenLanguagesWithJSON(const base::Json& json)
{
    std::optional<std::string> text = textSetting("language_offOn", json);
    return text && base::longLongValue(base::Json(*text)) != 0;
}

std::vector<std::string> KRAppSetting::languagesWithJSON(const base::Json& json)
{
    std::optional<std::string> text = textSetting("language", json);
    if (!text)
        return {};
    std::vector<std::string> codes = base::split(*text, "|");
    const std::string last = codes.empty() ? std::string() : codes.back();
    if (!chosenLanguage())
        QLLocalizable::setUserlanguage(last == "bo" ? "bo-CN" : last == "en" ? "en" : "zh-Hans");
    return codes;
}

namespace {

constexpr const char* kChosenLanguageKey = "KRChosenLanguage";

} // namespace

void KRAppSetting::saveChosenLanguage(const std::string& code)
{
    auto& defaults = base::UserDefaults::standard();
    defaults.setString(kChosenLanguageKey, code);
    defaults.synchronize();
}

std::optional<std::string> KRAppSetting::chosenLanguage()
{
    auto code = base::UserDefaults::standard().stringForKey(kChosenLanguageKey);
    if (!code || code->empty())
        return std::nullopt;
    return code;
}

bool KRAppSetting::isOpenAnonymityWithJSON(const base::Json& json)
{
    return onWhenNonZero("isOpenAnonymity", json, true);
}

bool KRAppSetting::isOpenPayWithJSON(const base::Json& json)
{
    return onWhenNonZero("isOpenPay", json, true);
}

bool KRAppSetting::isOpenMoneyPayWithJSON(const base::Json& json)
{
    return onWhenNonZero("isOpenMoneyPay", json, true);
}

bool KRAppSetting::isOpenCopyright(const base::Json& json)
{
    if (const base::Json* value = setting("isOpenCopyright", json))
        return !(value->is_string() && value->get_ref<const std::string&>() == "no");
    const base::Json& bundle = base::Bundle::main().infoValue("APP_OPEN_COPYRIGHT");
    return !(bundle.is_string() && bundle.get_ref<const std::string&>() == "no");
}

bool KRAppSetting::isOpenAppCopyright(const base::Json& json)
{
    return onWhenNonZero("appCopyrightIdentity", json, true);
}

bool KRAppSetting::isOpenPostTradingAuth(const base::Json& json)
{
    return onWhenNonZero("post_trading_auth", json, false);
}

std::vector<VuoTabsModel> KRAppSetting::vuoTabsWithJSON(const base::Json& json)
{
    std::optional<std::string> text = textSetting("vuo_tabs", json);
    std::vector<VuoTabsModel> shown;
    for (auto& model : VuoTabsModel::modelsWithSettingText(text ? *text : VuoTabsModel::builtInListText())) {
        prefetchChannelOfTabUrl(model.url);
        if (model.isShow())
            shown.push_back(std::move(model));
    }
    return shown;
}

// The setting names are crossed on purpose: "app_unfocus_btn_name" captions a followed channel.
std::string KRAppSetting::focusNameWithJSON(const base::Json& json)
{
    return captionOr("app_unfocus_btn_name", json, "已关注");
}

std::string KRAppSetting::unfocusNameWithJSON(const base::Json& json)
{
    return captionOr("app_focus_btn_name", json, "关注");
}

std::string KRAppSetting::pindaoNameWithJSON(const base::Json& json)
{
    return captionOr("app_pindao_name", json, "频道");
}

bool KRAppSetting::sd_isOpenLifePindao()
{
    return isOpenLifePindaoWithJSON(sd_json());
}
std::string KRAppSetting::sd_focusName()
{
    return focusNameWithJSON(sd_json());
}
std::string KRAppSetting::sd_unfocusName()
{
    return unfocusNameWithJSON(sd_json());
}
std::string KRAppSetting::sd_pindaoName()
{
    return pindaoNameWithJSON(sd_json());
}
std::optional<gfx::Color> KRAppSetting::sd_themeColor()
{
    return themeColorWithJSON(sd_json());
}
std::optional<std::vector<KRTab>> KRAppSetting::sd_tabs()
{
    return tabsWithJSON(sd_json());
}
base::Json KRAppSetting::sd_hotNaviList()
{
    return hotNaviListWithJSON(sd_json());
}
long KRAppSetting::sd_naviCellStyle()
{
    return naviCellStyleWithJSON(sd_json());
}
bool KRAppSetting::sd_isOpenValidateCode()
{
    return isOpenValidateCodeWithJSON(sd_json());
}
bool KRAppSetting::sd_isCreatePindaoLimit()
{
    return isCreatePindaoLimitWithJSON(sd_json());
}
std::optional<KRAd> KRAppSetting::sd_ad()
{
    return adWithJSON(sd_json());
}
std::vector<std::string> KRAppSetting::sd_languages()
{
    return languagesWithJSON(sd_json());
}
bool KRAppSetting::sd_isOpenLanguages()
{
    return isOpenLanguagesWithJSON(sd_json());
}
bool KRAppSetting::sd_isOpenAnonymity()
{
    return isOpenAnonymityWithJSON(sd_json());
}
bool KRAppSetting::sd_isOpenPay()
{
    return isOpenPayWithJSON(sd_json());
}
bool KRAppSetting::sd_isOpenMoneyPay()
{
    return isOpenMoneyPayWithJSON(sd_json());
}

// ---- Parses ----------------------------------------------------------------------------------

void KRAppSetting::updateData()
{
    const base::Json json = sd_json();
    if (json.is_null())
        return;
    isOpenLifePindao = isOpenLifePindaoWithJSON(json);
    themeColor = themeColorWithJSON(json);
    tabs = tabsWithJSON(json);
    hotNaviList = hotNaviListWithJSON(json);
    // The captions follow the language; the document's caption keys are for the sd_ readers.
    unfocusName = QLLocalizable::localizedString("关注");
    focusName = QLLocalizable::localizedString("已关注");
    pindaoName = QLLocalizable::localizedString("频道");
    parseRunTimeValues(json);
}

void KRAppSetting::agileUpDate()
{
    const base::Json json = sd_json();
    if (json.is_null())
        return;
    parseRunTimeValues(json);
}

void KRAppSetting::parseRunTimeValues(const base::Json& json)
{
    naviCellStyle = naviCellStyleWithJSON(json);
    isOpenValidateCode = isOpenValidateCodeWithJSON(json);
    isCreatePindaoLimit = isCreatePindaoLimitWithJSON(json);
    ad = adWithJSON(json);
    isOpenLanguages = isOpenLanguagesWithJSON(json);
    languages = languagesWithJSON(json);
    isOpenAnonymity = isOpenAnonymityWithJSON(json);
    isOpenPay = isOpenPayWithJSON(json);
    isOpenMoneyPay = isOpenMoneyPayWithJSON(json);
    openStartCopyright = isOpenCopyright(json);
    openAppCopyright = isOpenAppCopyright(json);
    openPostTradingAuth = isOpenPostTradingAuth(json);
    tabsModelArray = vuoTabsWithJSON(json);
}

void KRAppSetting::updateRunData()
{
    isOpenLifePindao = sd_isOpenLifePindao();
    isOpenValidateCode = sd_isOpenValidateCode();
}

// ---- Refresh ---------------------------------------------------------------------------------

void KRAppSetting::requestJsonCompletion(Completion completion)
{
    NetRequestAll::requestAppSetting([completion](const base::Json& reply) {
        const bool ok = !reply.is_null();
        if (ok) {
            VersionedArchive::write(kAppSetting, reply);
            standardSetting().agileUpDate();
        }
        if (completion)
            completion(ok);
    });
}

void KRAppSetting::requestJson()
{
    requestJsonCompletion([](bool ok) {
        if (ok)
            standardSetting().updateRunData();
    });
}

net::HttpTask KRAppSetting::requestPindaoKinds()
{
    const std::string action = ApiUrl::getPindaoKinds();
    auto cached = KRVUrlCacher().queryByUrlStr(action);
    standardSetting().openPindaoKind = cached && base::intValue(*cached, "ret") != 0;
    base::Json parameters{{"app_kind", base::Bundle::main().infoString("app_kind")}, {"op", "class_list"}};
    return NetRequest::urlStr(
        action, parameters,
        [action](const base::Json& reply) {
            if (!base::has(reply, "ret"))
                return;
            KRVUrlCacher().insertUrlStr(action, reply);
            standardSetting().openPindaoKind = base::intValue(reply, "ret") != 0;
        },
        [](const net::HttpError&) {});
}

// ---- Device id -------------------------------------------------------------------------------

bool KRAppSetting::isImeiFileExist()
{
    return VersionedArchive::exists(kImeiFile);
}

void KRAppSetting::createImeiFile()
{
    VersionedArchive::write(kImeiFile, base::Json{{"imei", QuilTools::getApp_Imei()}});
}

std::optional<std::string> KRAppSetting::getImei()
{
    std::optional<base::Json> file = VersionedArchive::read(kImeiFile);
    if (!file || !base::has(*file, "imei"))
        return std::nullopt;
    return base::stringValue(*file, "imei");
}

bool KRAppSetting::isFileExist(const std::string& path)
{
    return base::fileExists(path);
}

// ---- Web login and currency ------------------------------------------------------------------

void KRAppSetting::updateAllowLoginWithWeb()
{
    NetRequestAll::requestAllowLoginWithWeb(
        [](const base::Json& answer) { VersionedArchive::write(kAllowLoginWithWeb, answer); });
}

bool KRAppSetting::isAllowLoginWithWeb()
{
    std::optional<base::Json> answer = VersionedArchive::read(kAllowLoginWithWeb);
    return answer && base::intValue(*answer, "ret") != 0;
}

void KRAppSetting::updateCurrencyInfo()
{
    NetRequestAll::requestCurrencyInfoWithWeb(
        [](const base::Json& reply) { VersionedArchive::write(kCurrencyInfo, reply); });
}

std::string KRAppSetting::getCurrencyInfo()
{
    KRAppSetting& s = standardSetting();
    if (!s.GiftName.empty())
        return s.GiftName;
    std::optional<base::Json> answer = VersionedArchive::read(kCurrencyInfo);
    if (answer && base::intValue(*answer, "ret") != 0) {
        const base::Json* name = base::find(*answer, "currency_name");
        s.GiftName = name && (name->is_string() || name->is_number()) ? base::stringValue(*name) : "";
        return s.GiftName;
    }
    return "积分";
}

long KRAppSetting::getGiftRate()
{
    KRAppSetting& s = standardSetting();
    if (s.GiftRate >= 1)
        return s.GiftRate;
    std::optional<base::Json> answer = VersionedArchive::read(kCurrencyInfo);
    if (answer && base::intValue(*answer, "ret") != 0) {
        s.GiftRate = static_cast<long>(base::longLongValue(*answer, "rate"));
        return s.GiftRate;
    }
    return -1;
}

// ---- Channel prefetch ------------------------------------------------------------------------

std::string KRAppSetting::communitySiteBase()
{
    return ApiUrl::serviceUrl("site_host") + "/";
}

void KRAppSetting::prefetchChannelOfTabUrl(const std::string& url)
{
    const std::string site = communitySiteBase();
    const std::string kind = base::startsWith(url, site + "bbs") ? "bbs" : "app";
    const std::string fullKind = QuilTools::getApp_kind();
    std::string community = QuilTools::getApp_kindNoTolvex();
    if (base::startsWith(url, site + kind + "/" + fullKind + "/"))
        community = fullKind;
    const std::string prefix = site + kind + "/" + community + "/channel/";
    if (!base::startsWith(url, prefix))
        return;
    // The path segment right after "channel/".
    const std::string rest = url.substr(prefix.size());
    const std::string channelId = rest.substr(0, rest.find('/'));
    if (channelId.empty())
        return;

    if (cachedChannelRecord(channelId))
        return;
    NetRequest().urlStr(ApiUrl::channelUrlStr(), channelRecordParameters(channelId),
        [key = channelRecordKey(channelId)](const base::Json& reply) {
            if (base::intValue(reply, "ret") != 0)
                KRVUrlCacher().insertUrlStr(key, reply);
            else
                BrintUtil::showMsg("频道加载失败", "提示");
        });
}
