// The post page's header sizing a title of a megabyte, as every layout of the page does, against pango
// laying out, plain, the five lines of it the subject shows: the title is cut to what those lines
// could show before it is measured.
#include "postpage/public/KRPostView.h"

#include "models/posts/Post.h"

#include "gfx/Font.h"
#include "gfx/TextCut.h"
#include "gfx/TextMeasure.h"
#include "ui/Screen.h"

#include "Pair.h"
#include "PlainLayout.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace huge_title_bench {

namespace {

const bench::Pair kHugeTitle("huge-title", [] {
    auto post = std::make_shared<Post>();
    std::string title = "周末去爬山的路线推荐";
    while (title.size() < (1u << 20))
        title += "山顶日出 and the track 😀 ";
    post->title = title;
    const double width = ui::Screen::main().size().width - 30;
    auto ours = [post] {
        gfx::clearTextMeasureCache();
        benchmark::DoNotOptimize(KRPostView::getPostTitleHeightByPost(*post));
        return true;
    };
    auto anchor = [title, width] {
        benchmark::DoNotOptimize(
            bench::plainLayoutHeight(gfx::shownForLines(title, 5), gfx::Font::systemFont(16), width, 5));
        return true;
    };
    return bench::Sides{ours, anchor};
});

} // namespace

} // namespace huge_title_bench
