#include "messaging/notices/UnReadMsg.h"

#include "base/JsonValue.h"
#include "gfx/Font.h"
#include "gfx/TextCut.h"
#include "gfx/TextMeasure.h"
#include "ui/Screen.h"

#include <cmath>

UnReadMsg UnReadMsg::modelWithDic(const base::Json& dic)
{
    UnReadMsg model;
    model.msg_id = base::stringOr(dic, "msg_id", "");
    model.order_sn = base::stringOr(dic, "order_sn", "");
    model.msg_title = base::stringOr(dic, "msg_title", "");
    model.msg_content = base::stringOr(dic, "msg_content", "");
    model.state = base::longLongValue(dic, "state");
    model.url = base::stringOr(dic, "url", "");
    model.create_time_i = base::stringOr(dic, "create_time_i", "");
    return model;
}

UnReadMsg_3 UnReadMsg_3::modelWithDic(const base::Json& dic)
{
    UnReadMsg_3 model;
    model.uid = base::stringOr(dic, "uid", "");
    model.sys_id = base::stringOr(dic, "sys_id", "");
    model.create_time = base::stringOr(dic, "create_time", "");
    model.content = base::stringOr(dic, "content", "");
    model.states = base::longLongValue(dic, "states");
    model.app_kind = base::stringOr(dic, "app_kind", "");
    model.create_time_i = base::longLongValue(dic, "create_time_i");
    return model;
}

float UnReadMsg_3::cellHeight()
{
    if (cellHeight_ == 0) {
        const double width = ui::Screen::main().size().width - 60;
        cellHeight_
            = static_cast<float>(gfx::measureText(gfx::cutForLayout(content, gfx::kShownCharacters).shown(),
                gfx::Font::systemFont(20), {width, 0}, {.lineBreakMode = gfx::LineBreakMode::WordWrap})
                                     .height);
    }
    return cellHeight_;
}
