#pragma once

#include "core/app/KRAd.h"
#include "core/app/KRTab.h"
#include "core/app/VuoTabsModel.h"

#include "base/Json.h"
#include "gfx/Color.h"

#include <optional>
#include <string>
#include <vector>

// The community's settings document and its readers. The bundle's `app_setting` defaults become this
// version's versioned archive "AppSetting" on the first read, and every successful refresh replaces it.
// The sd_ readers read the archive from disk on every call.
//
// The document is {"list": [{"key": ..., "setting": ...}, ...], "app_status": ...}; the first entry
// with a key wins and structured settings are text holding JSON. Each switch keeps its own polarity:
// "isOpenValidateCode" and "isOpenLifePindao" are on for 0 and off when absent; "isOpenPay",
// "isOpenMoneyPay", "isOpenAnonymity" and "appCopyrightIdentity" are on for non-zero and when
// absent; "post_trading_auth" and "language_offOn" (text only) are on for non-zero and off when
// absent; "isOpenCopyright" is off only for the text "no" and, when absent, follows the bundle's
// `APP_OPEN_COPYRIGHT`; a top-level "app_status" of 1 limits channel creation.
namespace appsetting {

// The stored document (null when there is none). Creates this version's archive from the bundle
// when it is missing, and copies the push and sharing keys (SharingKeys) on every read.
base::Json sd_json();
bool isAppSettingFileExist();
// Stores a document as this version's archive.
bool store(const base::Json& json);
// The first entry of "list" whose "key" is exactly `key`; null when none.
const base::Json* jsonForkey(const std::string& key, const base::Json& json);

// Readers of a document, each answering its value for an absent entry when there is none.
bool isOpenLifePindaoWithJSON(const base::Json& json);
std::optional<gfx::Color> themeColorWithJSON(const base::Json& json);
std::optional<std::vector<KRTab>> tabsWithJSON(const base::Json& json);
base::Json hotNaviListWithJSON(const base::Json& json);
long naviCellStyleWithJSON(const base::Json& json);
bool isOpenValidateCodeWithJSON(const base::Json& json);
bool isCreatePindaoLimitWithJSON(const base::Json& json);
std::optional<KRAd> adWithJSON(const base::Json& json);
bool isOpenLanguagesWithJSON(const base::Json& json);
// Also switches the language to the last listed code ("bo" → "bo-CN", "en", else "zh-Hans"), unless
// the member chose one (core/app/ChosenLanguage.h).
std::vector<std::string> languagesWithJSON(const base::Json& json);
bool isOpenAnonymityWithJSON(const base::Json& json);
bool isOpenPayWithJSON(const base::Json& json);
bool isOpenMoneyPayWithJSON(const base::Json& json);
bool isOpenCopyright(const base::Json& json);
bool isOpenAppCopyright(const base::Json& json);
bool isOpenPostTradingAuth(const base::Json& json);
// The shown tabs; the built-in list when the document has no layout. Also prefetches the channel
// records of community-site channel tabs into the reply cache.
std::vector<VuoTabsModel> vuoTabsWithJSON(const base::Json& json);
std::string focusNameWithJSON(const base::Json& json);
std::string unfocusNameWithJSON(const base::Json& json);
std::string pindaoNameWithJSON(const base::Json& json);

// The same on the stored document.
bool sd_isOpenLifePindao();
// kept-uncalled: a stored-document twin of its reader; the screens read the parsed settings
std::string sd_focusName();
// kept-uncalled: a stored-document twin of its reader; the screens read the parsed settings
std::string sd_unfocusName();
// kept-uncalled: a stored-document twin of its reader; the screens read the parsed settings
std::string sd_pindaoName();
// kept-uncalled: a stored-document twin of its reader; the screens read the parsed settings
std::optional<gfx::Color> sd_themeColor();
// kept-uncalled: a stored-document twin of its reader; the screens read the parsed settings
std::optional<std::vector<KRTab>> sd_tabs();
// kept-uncalled: a stored-document twin of its reader; the screens read the parsed settings
base::Json sd_hotNaviList();
// kept-uncalled: a stored-document twin of its reader; the screens read the parsed settings
long sd_naviCellStyle();
bool sd_isOpenValidateCode();
bool sd_isCreatePindaoLimit();
// kept-uncalled: a stored-document twin of its reader; the screens read the parsed settings
std::optional<KRAd> sd_ad();
// kept-uncalled: a stored-document twin of its reader; the screens read the parsed settings
std::vector<std::string> sd_languages();
// kept-uncalled: a stored-document twin of its reader; the screens read the parsed settings
bool sd_isOpenLanguages();
// kept-uncalled: a stored-document twin of its reader; the screens read the parsed settings
bool sd_isOpenAnonymity();
bool sd_isOpenPay();
bool sd_isOpenMoneyPay();

} // namespace appsetting
