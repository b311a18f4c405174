// A picture channel's waterfall against the text measures it stands on: 300 picture posts become
// tile sizes (the picture's size, the clamps, the height of the text without picture tags in the
// 13-point font at half the screen) and their places in two columns, each round starting from an
// empty measure cache. The anchor measures the same 300 texts with pango at that width and font.
#include "channels/waterfall/KRWaterfallVC.h"
#include "models/posts/Post.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "core/util/HNPExtension.h"
#include "gfx/Font.h"
#include "gfx/TextEngine.h"
#include "gfx/TextMeasure.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewWaterfallLayout.h"
#include "ui/Screen.h"

#include "Pair.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace waterfall_layout_bench {

namespace {

constexpr size_t kPosts = 300;
constexpr double kScreenWidth = 375;

// The sample picture channel's posts, repeated to 300 with texts made distinct, so neither side
// measures a text twice.
std::vector<std::shared_ptr<Post>> samplePosts()
{
    const char* resources = std::getenv("VELMORA_RESOURCES");
    const std::filesystem::path file
        = std::filesystem::path(resources ? resources : "resources") / "sample" / "picture_posts.json";
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    std::vector<base::Json> records;
    if (auto sample = base::parseJson(text.str()))
        if (const base::Json* posts = base::find(*sample, "posts"); posts && posts->is_array())
            for (const auto& entry : *posts)
                if (const base::Json* record = base::find(entry, "post");
                    record && record->is_object() && !(*record)["img_list"].empty())
                    records.push_back(*record);
    std::vector<std::shared_ptr<Post>> posts;
    for (size_t i = 0; !records.empty() && posts.size() < kPosts; ++i) {
        base::Json record = records[i % records.size()];
        record["post_id"] = static_cast<long long>(100000 + i);
        // Every third with its picture tags straight after the words, so it may fit one line.
        const std::string words = std::to_string(i) + " " + base::stringOr(record, "simple", "");
        std::string tags;
        for (const auto& id : record["img_list"])
            tags += (i % 3 == 0 ? "[img:" : "\n[img:") + base::stringValue(id) + "]";
        record["content"] = words + tags;
        posts.push_back(Post::getPostByJson(record, 60));
    }
    return posts;
}

// The screen's part: sizes asked by the layout for each post, placed in two columns.
class Waterfall : public ui::CollectionViewDataSource, public ui::CollectionViewDelegateWaterfallLayout {
public:
    explicit Waterfall(std::vector<std::shared_ptr<Post>> posts)
        : posts_(std::move(posts))
    {
    }

    long numberOfItemsInSection(ui::CollectionView&, long) override
    {
        return static_cast<long>(posts_.size());
    }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        ui::CollectionView&, const ui::IndexPath&) override
    {
        return nullptr;
    }
    gfx::Size sizeForItemAtIndexPath(
        ui::CollectionView&, ui::CollectionViewWaterfallLayout&, const ui::IndexPath& indexPath) override
    {
        return KRWaterfallVC::tileSize(*posts_[static_cast<size_t>(indexPath.item())], kScreenWidth);
    }

private:
    std::vector<std::shared_ptr<Post>> posts_;
};

// One pango layout set up once for the width and font; each text only laid out and measured.
class PangoMeasure {
public:
    explicit PangoMeasure(double width)
    {
        auto& engine = gfx::detail::TextEngine::shared();
        layout_ = pango_layout_new(engine.context());
        pango_layout_set_font_description(layout_, engine.description(gfx::Font::systemFont(13)));
        pango_layout_set_width(layout_, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
    }
    ~PangoMeasure() { g_object_unref(layout_); }
    PangoMeasure(const PangoMeasure&) = delete;
    PangoMeasure& operator=(const PangoMeasure&) = delete;

    double height(const std::string& text) const
    {
        pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));
        PangoRectangle logical;
        pango_layout_get_extents(layout_, nullptr, &logical);
        return static_cast<double>(logical.height) / PANGO_SCALE;
    }

private:
    PangoLayout* layout_;
};

const bench::Pair kWaterfallLayout("waterfall-layout", [] {
    ui::Screen::main().setSize({kScreenWidth, 667});
    auto posts = samplePosts();
    if (posts.size() != kPosts)
        return bench::Sides{{}, {}, "the sample picture channel has no posts with pictures"};
    auto texts = std::make_shared<std::vector<std::string>>();
    for (const auto& post : posts)
        texts->push_back(HNPExtension::removeIMG(post->content.value_or("")));

    auto waterfall = std::make_shared<Waterfall>(posts);
    auto layout = std::make_shared<ui::CollectionViewWaterfallLayout>();
    layout->setColumnCount(2);
    layout->setSectionInset({10, 5, 8, 5});
    layout->setMinimumColumnSpacing(5);
    layout->setMinimumInteritemSpacing(16);
    layout->setHeaderHeight(KRWaterfallVC::kHeaderHeight);
    layout->setDelegate(waterfall);
    auto view = std::make_shared<ui::CollectionView>(ui::Rect{0, 0, kScreenWidth, 667}, layout);
    view->setDataSource(waterfall);
    view->reloadData();

    bench::Sides sides;
    sides.ours = [waterfall, layout, view] {
        gfx::clearTextMeasureCache();
        layout->invalidateLayout();
        layout->prepareLayout();
        benchmark::DoNotOptimize(layout->collectionViewContentSize());
        return layout->collectionViewContentSize().height > 0;
    };
    auto measure = std::make_shared<PangoMeasure>((kScreenWidth - 15) / 2);
    // Both sides measure alike, and the texts run to two lines and more as well as one.
    int twoLines = 0;
    for (const auto& text : *texts) {
        const double ours
            = gfx::measureText(text, gfx::Font::systemFont(13), {(kScreenWidth - 15) / 2, 0}).height;
        if (std::abs(ours - measure->height(text)) > 1)
            return bench::Sides{{}, {}, "the client measures a text unlike pango: " + text};
        twoLines += ours / 14 >= 2 ? 1 : 0;
    }
    if (twoLines == 0 || twoLines == static_cast<int>(texts->size()))
        return bench::Sides{{}, {}, "the sample texts are all of one height"};
    sides.anchor = [texts, measure] {
        double heights = 0;
        for (const auto& text : *texts)
            heights += measure->height(text);
        benchmark::DoNotOptimize(heights);
        return heights > 0;
    };
    return sides;
});

} // namespace

} // namespace waterfall_layout_bench
