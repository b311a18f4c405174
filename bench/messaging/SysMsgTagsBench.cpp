// A system message of five hundred tags shown in its row (rewritten, linked, sized and laid out as
// the row does, with no measure kept from one pass to the next) against pango laying out the same
// message's two plain texts (the raw content the row's height measures and the text the row shows):
// each tag adds one link, found once, so the links add little to the layout itself.
#include "messaging/notices/KRVSysMsgController.h"
#include "messaging/notices/SysMsgText.h"
#include "messaging/notices/UnReadMsg.h"

#include "base/Json.h"
#include "gfx/Font.h"
#include "gfx/TextMeasure.h"
#include "ui/Screen.h"

#include "Pair.h"
#include "PlainLayout.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace sys_msg_tags_bench {

namespace {

const bench::Pair kSysMsgManyTags("sysmsg-many-tags", [] {
    std::string content = "你的帖子被这些帖子提到：";
    for (int i = 0; i < 500; ++i)
        content += "[p:" + std::to_string(9100 + i) + ":山]";
    const UnReadMsg_3 message = UnReadMsg_3::modelWithDic(
        {{"sys_id", "5100"}, {"uid", "20001"}, {"content", content}, {"create_time_i", 1797226900}});
    const double width = ui::Screen::main().size().width;
    auto cell = std::make_shared<KRVSysMsgCell>();
    cell->setFrame({0, 0, width, KRVSysMsgCell::cellHight(message)});
    const std::string shown = rewriteSysMsg(content, "金币").text;
    auto ours = [cell, message] {
        gfx::clearTextMeasureCache();
        cell->setUnReadMsg(message);
        benchmark::DoNotOptimize(KRVSysMsgCell::cellHight(message));
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        return cell->contentLabel()->linkArray.size() == 500;
    };
    auto anchor = [content, shown, width] {
        const gfx::Font font = gfx::Font::systemFont(15);
        benchmark::DoNotOptimize(bench::plainLayoutHeight(content, font, width - 60));
        benchmark::DoNotOptimize(bench::plainLayoutHeight(shown, font, width - 70));
        return true;
    };
    return bench::Sides{ours, anchor};
});

} // namespace

} // namespace sys_msg_tags_bench
