/*
 * Builds the fixed catalogue of channel kinds that the create screen draws its buttons and cards
 * from, and finds a kind's name in it by flag.
 */
#include "channeladmin/create/ChannelModel.h"
#include "base/Localized.h"
#include "core/util/QLLocalizable.h"

// Each entry's index must equal its position in the list: the screen builds buttons by position
// but places cards by index.
std::vector<ChannelModel> ChannelModel::getNormalChannelArray()
{
    // The kinds keep their own names in every language, as the service names them; their
    // descriptions follow the member's language.
    return {
        {"3.0_creatChannel_public.png", wire("公众频道"), localized("话题由管理员发表，适用于官方的公告活动和新闻资讯"),
            gfx::Color::rgb(254, 191, 11), 0, 8},
        {"3.0_creatChannel_circle.png", wire("圈子频道"), localized("不限内容形式，适用于交流互动和问题反馈"),
            gfx::Color::rgb(94, 201, 250), 1, 0},
        {"3.0_creatChannel_image.png", wire("图片频道"), localized("图片分享频道，适用于图文故事和美图分享"),
            gfx::Color::rgb(120, 201, 81), 2, 2},
        {"3.0_creatChannel_voice.png", wire("FM频道"), localized("音频分享频道，适用于有声书、听音乐和语音交流等"),
            gfx::Color::rgb(161, 116, 212), 3, 4},
        {"3.0_creatChannel_Paid-Browse.png", wire("付费浏览频道"),
            localized("话题浏览需支付人民币，可用来赚取现金，适用于优质内容"), gfx::Color::rgb(98, 150, 221), 4, 32},
        {"3.0_creatChannel_integral.png", wire("积分浏览频道"),
            localized("话题浏览需支付积分，可用来赚取现金，适用于优质内容"), gfx::Color::rgb(250, 82, 120), 5, 64},
        {"3.0_creatChannel_anonymous.png", wire("匿名频道"), localized("匿名发表话题，适用于分享秘密、八卦、爆料和真心话"),
            gfx::Color::rgb(167, 167, 167), 6, 1},
        {"3.0_creatChannel_approve.png", wire("认证频道"), localized("自定义认证资料，独立审核功能，适用于社区用户身份认证"),
            gfx::Color::rgb(255, 150, 80), 7, 128},
    };
}

std::string ChannelModel::nameOfKind(long kStatus)
{
    // Compares the whole value and tests no single bits: 4 finds the FM kind, 0 the circle kind,
    // and 5 matches nothing. The temporary list lives until the loop ends, and the name is copied
    // out on return.
    for (const auto& kind : getNormalChannelArray())
        if (kind.flag == kStatus)
            return kind.name;
    return {};
}
