#include "models/posts/HNPDynamicCellModel.h"

#include "base/JsonValue.h"
#include "gfx/Font.h"
#include "gfx/TextMeasure.h"
#include "ui/Screen.h"

HNPDynamicCellModel HNPDynamicCellModel::modelWithDic(const base::Json& dic)
{
    HNPDynamicCellModel model;
    auto text = [&dic](const char* key, std::string& field) {
        // A null or a container is no text; a number that stands for text reads as its digits.
        const base::Json* value = base::find(dic, key);
        if (value && (value->is_string() || value->is_number()))
            field = base::stringValue(*value);
    };
    text("content", model.content);
    text("pv", model.pv);
    text("user_name", model.user_name);
    text("title", model.title);
    text("msg", model.msg);
    model.tx_id = base::longLongValue(dic, "tx_id");
    model.save_time = base::longLongValue(dic, "save_time");
    model.readed = base::boolValue(dic, "readed");
    return model;
}

float HNPDynamicCellModel::cellHeight()
{
    if (cellHeight_ != 0)
        return cellHeight_;
    const double width = ui::Screen::main().size().width;
    auto height = [](const std::string& text, double within, double fontSize) {
        return gfx::measureText(text, gfx::Font::systemFont(fontSize), {within, 0}).height;
    };
    float h = 40;
    h += static_cast<float>(height(title, width - 53, 13.3)) + 8;
    cellHeight_ = h;
    if (msg.empty())
        return cellHeight_;
    h += 48;
    const float msgH = static_cast<float>(height(msg, width - 83, 15));
    // Face codes draw narrower than their text, voice tags as a 25-point badge.
    if (msg.find("[f") != std::string::npos)
        h = static_cast<float>(h - 0.45 * msgH);
    if (msg.find("[yy:") != std::string::npos)
        h += 20;
    h += msgH + 8;
    cellHeight_ = h;
    return cellHeight_;
}
