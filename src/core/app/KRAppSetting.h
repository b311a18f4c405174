#pragma once

#include "core/app/KRAd.h"
#include "core/app/KRTab.h"
#include "core/app/VuoTabsModel.h"

#include "base/Json.h"
#include "gfx/Color.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The community's per-app settings as parsed from the settings document (core/app/AppSettingDocument.h).
// A value never changes once made: the current one is swapped whole by a parse, so a reader that holds
// it keeps one consistent set of values. The full parse (at launch) fills every value, the run-time
// parse (after each refresh) only those marked below and keeps the rest. Main thread only.
struct KRAppSetting {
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

    bool isOpenPostTradingAuth() const { return openPostTradingAuth; }
    bool isOpenStartCopyright() const { return openStartCopyright; }
    bool isOpenAppCopyright() const { return openAppCopyright; }

    // The current value; every value empty before the first parse.
    static std::shared_ptr<const KRAppSetting> standardSetting();
    static void setStandardSetting(KRAppSetting setting);

    // The full parse of a document: every value. The captions follow the language (the document's
    // caption keys are for the sd_ readers).
    static KRAppSetting withJSON(const base::Json& json);
    // This value with the run-time subset taken from a document.
    KRAppSetting withRunTimeValues(const base::Json& json) const;

    // Parses of the stored document into the current value; without a document it stays as it is.
    static void updateData();
    static void agileUpDate();
    // The life-channel and validation-code switches again from the stored document.
    static void updateRunData();
};
