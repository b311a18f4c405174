// The hot posts list. "hot-posts-page": the sample's first "lbbs/hot_posts2" page of 15 posts goes from
// its bytes to list posts (pictures of 60 points or less dropped, read marks from the read-posts store)
// with their post-bar row heights, the text measures cached as on a reload. The anchor parses the same
// bytes, makes the 15 read-mark lookups on a raw prepared sqlite3 statement of the same file and
// measures the same titles with pango (same font, width and wrapping).
#include "core/store/PostLockedSQL.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "base/Singleton.h"
#include "base/Text.h"
#include "gfx/Font.h"
#include "gfx/TextEngine.h"
#include "ui/Screen.h"

#include "Pair.h"
#include "PostListPage.h"
#include "SampleAnswers.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>

namespace hot_posts_bench {

namespace {

constexpr size_t kPosts = 15;
constexpr double kWidth = 375;

// The post-bar title: the system font of 18 within the screen less 20 points, word-wrapped.
class TitleMeasure {
public:
    double height(const std::string& title) const
    {
        auto& engine = gfx::detail::TextEngine::shared();
        PangoLayout* layout = pango_layout_new(engine.context());
        pango_layout_set_font_description(layout, engine.description(font_));
        pango_layout_set_width(layout, static_cast<int>((kWidth - 20) * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
        pango_layout_set_text(layout, title.data(), static_cast<int>(title.size()));
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        g_object_unref(layout);
        return static_cast<double>(logical.height) / PANGO_SCALE;
    }

private:
    gfx::Font font_ = gfx::Font::systemFont(18);
};

const bench::Pair kHotPostsPage("hot-posts-page", [] {
    if (bench::temporaryHome().empty())
        return bench::Sides{{}, {}, "no home folder"};
    base::resetProcessState();
    ui::Screen::main().setSize({kWidth, 667});
    auto bytes = std::make_shared<const std::string>(
        bench::sampleAnswer({{"action", "lbbs/hot_posts2"}, {"tvx_kind", "tolvex_10001"}, {"index", "0"},
            {"size", "15"}, {"need_img", "yes"}, {"need_imgs", "yes"}, {"need_whs", "yes"}}));
    auto reply = base::parseJson(*bytes);
    const base::Json* list = reply ? base::find(*reply, "list") : nullptr;
    if (!list || !list->is_array() || list->size() != kPosts)
        return bench::Sides{{}, {}, "the sample has no full page of hot posts"};
    PostLockedSQL store;
    // A third of the page has been read.
    for (size_t i = 0; i < kPosts; i += 3)
        store.insertPostId(base::stringValue((*list)[i], "post_id"));
    // The first page fills the text-measure cache, as the first showing of the list did.
    if (!bench::buildPostListPage(*bytes, kPosts))
        return bench::Sides{{}, {}, "the reply did not become posts"};
    auto lookups = std::make_shared<bench::ReadMarkLookups>(store.sqlPath());
    auto measure = std::make_shared<TitleMeasure>();
    return bench::Sides{[bytes] { return bench::buildPostListPage(*bytes, kPosts); },
        [bytes, lookups, measure] {
            double heights = 0;
            const bool done = lookups->run(*bytes, [&](const base::Json& item) {
                heights += measure->height(base::trim(base::stringValue(item, "subject")));
            });
            benchmark::DoNotOptimize(heights);
            return done;
        }};
});

} // namespace

} // namespace hot_posts_bench
