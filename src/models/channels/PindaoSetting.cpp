#include "models/channels/PindaoSetting.h"

#include "models/channels/Pindao.h"

#include <utility>

std::string PindaoSetting::pindaoSettingTitleByValue(long value)
{
    static constexpr std::pair<long, const char*> kRules[] = {
        {Pindao::kAnonymous, "匿名"},
        {Pindao::kPicture, "图片"},
        {Pindao::kVoice, "语音"},
        {Pindao::kPublic, "管理员"},
        {Pindao::kProtected, "保护"},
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
