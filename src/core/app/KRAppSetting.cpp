/*
 * Holds the current application settings as one immutable snapshot and replaces the whole snapshot
 * on each update. A full update rebuilds it from the settings document, starting with tabs, colour
 * and labels and then adding the run-time values; the quick update copies the current snapshot and
 * renews the run-time values alone. A third path refreshes just two switches.
 */
#include "core/app/KRAppSetting.h"

#include "core/app/AppSettingDocument.h"
#include "core/util/QLLocalizable.h"

#include "base/Singleton.h"

#include <utility>

namespace {

struct CurrentAppSetting {
    // Starts with the defaults, so a reader gets a setting even before the first update.
    std::shared_ptr<const KRAppSetting> value = std::make_shared<const KRAppSetting>();
};

std::shared_ptr<const KRAppSetting>& current()
{
    return base::Singleton<CurrentAppSetting>::instance().value;
}

} // namespace

std::shared_ptr<const KRAppSetting> KRAppSetting::standardSetting()
{
    return current();
}

void KRAppSetting::setStandardSetting(KRAppSetting setting)
{
    // Swaps the pointer and leaves the old object untouched, so a holder of the earlier snapshot
    // goes on reading consistent values.
    current() = std::make_shared<const KRAppSetting>(std::move(setting));
}

KRAppSetting KRAppSetting::withJSON(const base::Json& json)
{
    KRAppSetting setting;
    setting.isOpenLifePindao = appsetting::isOpenLifePindaoWithJSON(json);
    setting.themeColor = appsetting::themeColorWithJSON(json);
    setting.tabs = appsetting::tabsWithJSON(json);
    setting.hotNaviList = appsetting::hotNaviListWithJSON(json);
    // Read before the language parse below may switch the language, as they always were.
    setting.unfocusName = QLLocalizable::localizedString("关注");
    setting.focusName = QLLocalizable::localizedString("已关注");
    setting.pindaoName = QLLocalizable::localizedString("频道");
    return setting.withRunTimeValues(json);
}

KRAppSetting KRAppSetting::withRunTimeValues(const base::Json& json) const
{
    // Fields not assigned below, such as the tabs and the theme colour, carry over from this
    // setting.
    KRAppSetting setting = *this;
    setting.naviCellStyle = appsetting::naviCellStyleWithJSON(json);
    setting.isOpenValidateCode = appsetting::isOpenValidateCodeWithJSON(json);
    setting.isCreatePindaoLimit = appsetting::isCreatePindaoLimitWithJSON(json);
    setting.ad = appsetting::adWithJSON(json);
    setting.isOpenLanguages = appsetting::isOpenLanguagesWithJSON(json);
    setting.languages = appsetting::languagesWithJSON(json);
    setting.isOpenAnonymity = appsetting::isOpenAnonymityWithJSON(json);
    setting.isOpenPay = appsetting::isOpenPayWithJSON(json);
    setting.isOpenMoneyPay = appsetting::isOpenMoneyPayWithJSON(json);
    setting.openStartCopyright = appsetting::isOpenCopyright(json);
    setting.openAppCopyright = appsetting::isOpenAppCopyright(json);
    setting.openPostTradingAuth = appsetting::isOpenPostTradingAuth(json);
    setting.tabsModelArray = appsetting::vuoTabsWithJSON(json);
    return setting;
}

void KRAppSetting::updateData()
{
    const base::Json json = appsetting::sd_json();
    // With no settings document the current snapshot stays.
    if (json.is_null())
        return;
    setStandardSetting(withJSON(json));
}

void KRAppSetting::agileUpDate()
{
    const base::Json json = appsetting::sd_json();
    if (json.is_null())
        return;
    setStandardSetting(standardSetting()->withRunTimeValues(json));
}

void KRAppSetting::updateRunData()
{
    // Works on a copy, since the shared snapshot is const and the other fields must survive.
    KRAppSetting setting = *standardSetting();
    setting.isOpenLifePindao = appsetting::sd_isOpenLifePindao();
    setting.isOpenValidateCode = appsetting::sd_isOpenValidateCode();
    setStandardSetting(std::move(setting));
}
