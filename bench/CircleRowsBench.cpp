// A circle channel's row heights against the text measures they stand on: the rows of one page of
// sample posts, each side starting from an empty measure cache, so the height must add nothing
// beyond measuring the title and the preview.
#include "models/posts/Post.h"
#include "posts/public/HNPCircleContentCell.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "base/Text.h"
#include "gfx/TextMeasure.h"

#include "Pair.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace circle_rows_bench {

namespace {

std::vector<std::shared_ptr<Post>> samplePage()
{
    const char* resources = std::getenv("VELMORA_RESOURCES");
    std::filesystem::path file = std::filesystem::path(resources ? resources : "resources") / "sample"
        / "actions" / "lbbs__hot_bbs_posts2.json";
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    std::vector<std::shared_ptr<Post>> posts;
    if (auto reply = base::parseJson(text.str())) {
        if (const base::Json* list = base::find(*reply, "list"); list && list->is_array()) {
            for (const base::Json& item : *list)
                posts.push_back(Post::getPostByJson(item, 60));
        }
    }
    return posts;
}

// What the anchor measures: each title, and the preview as the row cuts it where the row shows one
// (rows with pictures show none).
struct Texts {
    std::string title;
    std::string preview;
};

const bench::Pair kCircleRows("circle-rows", [] {
    auto posts = samplePage();
    bench::Sides sides;
    if (posts.size() != 15) {
        sides.error = "the sample circle page has no 15 posts";
        return sides;
    }
    std::vector<Texts> texts;
    for (const auto& post : posts) {
        std::string preview = post->imageList.empty() ? post->content.value_or("") : std::string();
        preview = base::trim(preview.substr(0, preview.find("[img:")));
        texts.push_back({base::trim(post->title.value_or("")), preview});
    }
    const double width = 375 - 20;
    sides.ours = [posts] {
        gfx::clearTextMeasureCache();
        for (const auto& post : posts)
            benchmark::DoNotOptimize(HNPCircleContentCell::getCellHeightByPost(*post, false));
        return true;
    };
    sides.anchor = [texts, width] {
        gfx::clearTextMeasureCache();
        const gfx::Font title = gfx::Font::systemFont(16);
        const gfx::Font preview = gfx::Font::systemFont(14);
        for (const Texts& row : texts) {
            benchmark::DoNotOptimize(gfx::measureText(row.title, title, {width, 0}));
            if (!row.preview.empty())
                benchmark::DoNotOptimize(gfx::measureText(row.preview, preview, {width, 0}));
        }
        return true;
    };
    return sides;
});

} // namespace

} // namespace circle_rows_bench
