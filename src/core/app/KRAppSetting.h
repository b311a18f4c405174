#pragma once

#include "core/app/KRAd.h"
#include "core/app/KRTab.h"
#include "core/app/VuoTabsModel.h"
#include "core/location/KRLocation.h"

#include "base/Json.h"
#include "base/Singleton.h"
#include "gfx/Color.h"
#include "net/HttpClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The community's per-app settings. The bundle's `app_setting` defaults become this version's
// versioned archive "AppSetting" on the first read, and every successful "app/get_app_settings"
// reply replaces it. The sd_ readers read the archive from disk on every call; the shared instance
// keeps what the parses took from it: the full parse at launch fills every value, the run-time parse
// after each refresh only those marked below. The instance also holds run-time values many screens
// share (last position and picked place, launch options, the channel-category switch), the push and
// sharing keys copied on every read of the document, and the currency name and rate once read from
// their archive. Main thread only.
//
// The document is {"list": [{"key": ..., "setting": ...}, ...], "app_status": ...}; the first entry
// with a key wins and structured settings are text holding JSON. Each switch keeps its own polarity:
// "isOpenValidateCode" and "isOpenLifePindao" are on for 0 and off when absent; "isOpenPay",
// "isOpenMoneyPay", "isOpenAnonymity" and "appCopyrightIdentity" are on for non-zero and when
// absent; "post_trading_auth" and "language_offOn" (text only) are on for non-zero and off when
// absent; "isOpenCopyright" is off only for the text "no" and, when absent, follows the bundle's
// `APP_OPEN_COPYRIGHT`; a top-level "app_status" of 1 limits channel creation.
class KRAppSetting {
public:
    using Completion = std::function<void(bool success)>;

    static KRAppSetting& standardSetting();

    // Values filled by the full parse (at launch) and, where marked, the run-time parse (refresh).
    bool isOpenLifePindao = false;
    // None when the community sets none.
    std::optional<gfx::Color> themeColor;
    std::optional<std::vector<KRTab>> tabs;
    // Null when none.
    base::Json hotNaviList;
    long naviCellStyle = 0; // also at refresh
    bool isOpenValidateCode = false; // also at refresh
    bool isCreatePindaoLimit = false; // also at refresh
    std::optional<KRAd> ad; // also at refresh
    std::string unfocusName;
    std::string focusName;
    std::string pindaoName;
    std::vector<std::string> languages; // also at refresh
    bool isOpenLanguages = false; // this and the rest: also at refresh
    bool isOpenAnonymity = false;
    bool isOpenPay = false;
    bool isOpenMoneyPay = false;
    bool openPostTradingAuth = false;
    bool openStartCopyright = false;
    bool openAppCopyright = false;
    std::vector<VuoTabsModel> tabsModelArray;

    // Run-time values.
    bool openPindaoKind = false;
    base::Json launchOptions;
    // The currency cache of getCurrencyInfo and getGiftRate.
    std::string GiftName;
    long GiftRate = 0;
    double latitude = 0;
    double longitude = 0;
    std::string address;
    std::optional<KRLocation> loca;
    // Copied from the document on every read of it; none when absent.
    std::optional<std::string> push_key, push_secret, qq_appid, qq_appsecret, weixin_appid, weixin_appsecret,
        weibo_appid, weibo_appsecret, weibo_redirecturl;

    bool isOpenPindaoKind() const { return openPindaoKind; }
    bool isOpenPostTradingAuth() const { return openPostTradingAuth; }
    bool isOpenStartCopyright() const { return openStartCopyright; }
    bool isOpenAppCopyright() const { return openAppCopyright; }
    // "%.6f" of the last position; "0.000000" before any fix.
    std::string latitudeStr() const;
    std::string longitudeStr() const;

    // Full parse of the stored document; without a document every value stays as it is.
    void updateData();
    // The run-time subset only; the rest waits for the next launch.
    void agileUpDate();
    void updateRunData();

    // The stored document (null when there is none). Creates this version's archive from the bundle
    // when it is missing.
    static base::Json sd_json();
    static bool isAppSettingFileExist();
    // The first entry of "list" whose "key" is exactly `key`; null when none.
    static const base::Json* jsonForkey(const std::string& key, const base::Json& json);
    // Copies the push and sharing settings into the shared instance.
    static void getKey(const base::Json& json);

    // Readers of a document, each answering its value for an absent entry when there is none.
    static bool isOpenLifePindaoWithJSON(const base::Json& json);
    static std::optional<gfx::Color> themeColorWithJSON(const base::Json& json);
    static std::optional<std::vector<KRTab>> tabsWithJSON(const base::Json& json);
    static base::Json hotNaviListWithJSON(const base::Json& json);
    static long naviCellStyleWithJSON(const base::Json& json);
    static bool isOpenValidateCodeWithJSON(const base::Json& json);
    static bool isCreatePindaoLimitWithJSON(const base::Json& json);
    static std::optional<KRAd> adWithJSON(const base::Json& json);
    static bool isOpenLanguagesWithJSON(const base::Json& json);
    // Also switches the language to the last listed code ("bo" → "bo-CN", "en", else "zh-Hans").
    static std::vector<std::string> languagesWithJSON(const base::Json& json);
    // The language the member saved on the language page, kept across launches and logouts. While
    // one is stored, a parse of the settings leaves the language as it is.
    static void saveChosenLanguage(const std::string& code);
    static std::optional<std::string> chosenLanguage();
    static bool isOpenAnonymityWithJSON(const base::Json& json);
    static bool isOpenPayWithJSON(const base::Json& json);
    static bool isOpenMoneyPayWithJSON(const base::Json& json);
    static bool isOpenCopyright(const base::Json& json);
    static bool isOpenAppCopyright(const base::Json& json);
    static bool isOpenPostTradingAuth(const base::Json& json);
    // The shown tabs; the built-in list when the document has no layout. Also prefetches the
    // channel records of community-site channel tabs into the reply cache.
    static std::vector<VuoTabsModel> vuoTabsWithJSON(const base::Json& json);
    static std::string focusNameWithJSON(const base::Json& json);
    static std::string unfocusNameWithJSON(const base::Json& json);
    static std::string pindaoNameWithJSON(const base::Json& json);

    // The same on the stored document.
    static bool sd_isOpenLifePindao();
    static std::string sd_focusName();
    static std::string sd_unfocusName();
    static std::string sd_pindaoName();
    static std::optional<gfx::Color> sd_themeColor();
    static std::optional<std::vector<KRTab>> sd_tabs();
    static base::Json sd_hotNaviList();
    static long sd_naviCellStyle();
    static bool sd_isOpenValidateCode();
    static bool sd_isCreatePindaoLimit();
    static std::optional<KRAd> sd_ad();
    static std::vector<std::string> sd_languages();
    static bool sd_isOpenLanguages();
    static bool sd_isOpenAnonymity();
    static bool sd_isOpenPay();
    static bool sd_isOpenMoneyPay();

    // Refreshes the document from the service; on success archives it and runs the run-time parse.
    static void requestJsonCompletion(Completion completion);
    // The refresh, then updateRunData on success.
    static void requestJson();

    // The channel-category switch: set from the category reply in the reply cache (on when its "ret"
    // is not 0), then from a fresh "lbbs/class_api" "class_list" reply, which is cached when it has a
    // "ret". A failure or a reply without "ret" changes nothing. Keep the task in a request scope.
    static net::HttpTask requestPindaoKinds();

    // The device id file "imeiFile".
    static bool isImeiFileExist();
    static void createImeiFile();
    static std::optional<std::string> getImei();
    static bool isFileExist(const std::string& path);

    // Web-login permission: asks the service and archives the answer; YES when it allows.
    static void updateAllowLoginWithWeb();
    static bool isAllowLoginWithWeb();
    // The currency: asks the service and archives the answer. The name is "积分" while no answer
    // is known. The rate is -1 while no answer is known and 0 when the answer carries none; only a
    // rate of 1 or more is usable (and cached).
    static void updateCurrencyInfo();
    static std::string getCurrencyInfo();
    static long getGiftRate();

    // The channel record prefetch of one tab address (a community-site channel page).
    static void prefetchChannelOfTabUrl(const std::string& url);
    // "http://" + the community site's host + "/".
    static std::string communitySiteBase();

private:
    friend class base::Singleton<KRAppSetting>;
    KRAppSetting() = default;
    void parseRunTimeValues(const base::Json& json);
};
