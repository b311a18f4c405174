// The recommend tab. "recommend-page": the sample's first "lbbs/get_new_hots2" page of 15 posts goes from
// its bytes through the tab's own reply handling (the page loader, the reply cache, bought marks from
// a store of 1,000 ids) to post rows with their post-bar heights, the text measures cached as on a
// reload. The anchor parses the same bytes and makes the same 15 lookups on a raw prepared sqlite3
// statement of the same file.
#include "discover/recommend/HNPHotViewController.h"
#include "posts/public/HNPTiebaPostCell.h"

#include "core/store/PostLockedSQL.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "base/Singleton.h"
#include "ui/Screen.h"

#include "Pair.h"
#include "PostListPage.h"
#include "SampleAnswers.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace recommend_page_bench {

namespace {

constexpr size_t kRecommended = 15;

bool recommendPage(HNPHotViewController& tab, const std::string& bytes)
{
    auto reply = base::parseJson(bytes);
    if (!reply)
        return false;
    tab.handleReplyForTesting(*reply, true);
    double heights = 0;
    for (const auto& post : tab.dataList())
        heights += HNPTiebaPostCell::getCellHeightByPost(*post);
    benchmark::DoNotOptimize(heights);
    return tab.dataList().size() == kRecommended;
}

const bench::Pair kRecommendPage("recommend-page", [] {
    if (bench::temporaryHome().empty())
        return bench::Sides{{}, {}, "no home folder"};
    base::resetProcessState();
    ui::Screen::main().setSize({375, 667});
    auto bytes = std::make_shared<const std::string>(
        bench::sampleAnswer({{"action", "lbbs/get_new_hots2"}, {"tvx_kind", "tolvex_10001"}, {"index", "0"},
            {"size", "15"}, {"need_img", "yes"}, {"need_imgs", "yes"}, {"need_whs", "yes"}}));
    auto reply = base::parseJson(*bytes);
    const base::Json* list = reply ? base::find(*reply, "list") : nullptr;
    if (!list || !list->is_array() || list->size() != kRecommended)
        return bench::Sides{{}, {}, "the sample has no full page of recommended posts"};
    PostLockedSQL store;
    for (int i = 0; i < 1000; ++i)
        store.insertPostId(std::to_string(700000 + i));
    // A third of the page was bought.
    for (size_t i = 0; i < kRecommended; i += 3)
        store.insertPostId(base::stringValue((*list)[i], "post_id"));
    auto tab = std::make_shared<HNPHotViewController>();
    // The first page fills the text-measure cache, as the first showing of the tab did.
    if (!recommendPage(*tab, *bytes))
        return bench::Sides{{}, {}, "the reply did not become posts"};
    auto lookups = std::make_shared<bench::ReadMarkLookups>(store.sqlPath());
    return bench::Sides{[tab, bytes] { return recommendPage(*tab, *bytes); },
        [bytes, lookups] { return lookups->run(*bytes); }};
});

} // namespace

} // namespace recommend_page_bench
