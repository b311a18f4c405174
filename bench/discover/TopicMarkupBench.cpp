// A topic-search result whose markup is 64 KB of "&" read and sized for its row three times (the row
// is measured and laid out over and over), against pango laying out the text the row shows, plain:
// the markup is read once, each "&" looking no further than the longest reference, and the row
// measures what its two lines show.
#include "discover/public/TRMSearchTopicModel.h"

#include "base/Json.h"
#include "gfx/Font.h"
#include "gfx/TextCut.h"
#include "gfx/TextMeasure.h"
#include "ui/Screen.h"

#include "Pair.h"
#include "PlainLayout.h"

#include <benchmark/benchmark.h>

#include <string>

namespace topic_markup_bench {

namespace {

const bench::Pair kTopicMarkup("markup-ampersands", [] {
    const std::string markup = "活动报名" + std::string(64 * 1024, '&');
    const base::Json record = {{"post_id", "9101"}, {"subject", "活动"}, {"content", markup},
        {"topicUrl", "http://h/site/9101.html"}};
    const double width = ui::Screen::main().bounds().width() - 30;
    auto ours = [record] {
        gfx::clearTextMeasureCache();
        auto model = TRMSearchTopicModel::modelWithDic(record);
        for (int measure = 0; measure < 3; ++measure)
            benchmark::DoNotOptimize(model->measuredContent().size());
        benchmark::DoNotOptimize(model->topicCellHeight());
        return true;
    };
    auto anchor = [markup, width] {
        benchmark::DoNotOptimize(
            bench::plainLayoutHeight(gfx::shownForLines("活动", 2), gfx::Font::systemFont(15), width, 2));
        benchmark::DoNotOptimize(
            bench::plainLayoutHeight(gfx::shownForLines(markup, 2), gfx::Font::systemFont(12), width, 2));
        return true;
    };
    return bench::Sides{ours, anchor};
});

} // namespace

} // namespace topic_markup_bench
