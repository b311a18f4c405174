#include "models/channels/PindaoSetting.h"

#include "models/channels/Pindao.h"

#include "base/Localized.h"

#include <utility>

std::string PindaoSetting::pindaoSettingTitleByValue(long value)
{
    // The rule words read the same in every language: shown as they stand, not looked up.
    static constexpr std::pair<long, const char*> kRules[] = {
        {Pindao::kAnonymous, wire("匿名")},
        {Pindao::kPicture, wire("图片")},
        {Pindao::kVoice, wire("语音")},
        {Pindao::kPublic, wire("管理员")},
        {Pindao::kProtected, wire("保护")},
    };
    std::string titles;
    for (const auto& [bit, title] : kRules) {
        if (value & bit) {
            if (!titles.empty())
                titles += ",";
            titles += title;
        }
    }
    return titles;
}
