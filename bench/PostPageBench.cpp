// One page of a post list: the bytes of a 15-post list reply become Post models (pictures filtered at
// 60 points, read marks from the read-posts store) with their post-bar row heights, the text measures
// already cached as on a reload. The anchor parses the same bytes and makes the same 15 read-mark
// lookups on a raw prepared sqlite3 statement of the same file.
#include "core/store/PostLockedSQL.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "base/Singleton.h"
#include "ui/Screen.h"

#include "Pair.h"
#include "PostListPage.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace post_page_bench {

namespace {

constexpr int kPosts = 15;

// A page as "lbbs/new_posts_action2" sends it: titles of one to three lines, zero to five pictures
// (some too small to show), counts as numbers and as texts.
const std::string& replyBytes()
{
    static const std::string bytes = [] {
        static const char* const kTitles[]
            = {"周末山里走了一圈", "新手第一次露营该带些什么？帐篷、睡袋、炉头和灯都列在这里了，欢迎补充",
                ("从山脚到山顶一共四个小时，沿途的风景、补给点和需要注意的几段碎石路，我按顺序都写下来了，"
                 "照片在楼下，路线图在最后")};
        base::Json list = base::Json::array();
        for (int i = 0; i < kPosts; ++i) {
            base::Json imgList = base::Json::array();
            base::Json imgWH = base::Json::object();
            for (int p = 0; p < i % 6; ++p) {
                const std::string id = std::to_string(7000 + i * 10 + p);
                imgList.push_back(id);
                imgWH["w" + id] = p == 1 ? 120 : 640;
                imgWH["h" + id] = 480;
            }
            list.push_back({{"post_id", std::to_string(880000 + i)}, {"subject", kTitles[i % 3]},
                {"content", "正文"}, {"simple", "正文[img:1]"}, {"img_list", imgList}, {"img_wh", imgWH},
                {"bbs_kind", "徒步"}, {"praise_num", i * 1234}, {"reply_num", std::to_string(i * 7)},
                {"subr_num", i}, {"create_time", 1767225600 + i * 60},
                {"user_name", "会员" + std::to_string(i)}, {"tx_id", 4000 + i}, {"uid", 20000 + i},
                {"read_num", i * 2500}, {"kind_id", 7}, {"kind_img_id", 4711}, {"post_flag", i % 8},
                {"user_level", i % 18}, {"pm", i % 4 - 1}, {"voice_channel", i % 5 == 0 ? 1 : 0}});
        }
        return base::toJsonString(base::Json{{"ret", 1}, {"msg", "ok"}, {"not_have", 0}, {"list", list}});
    }();
    return bytes;
}

std::string postIdOf(int i)
{
    return std::to_string(880000 + i);
}

const bench::Pair kPostPage("post-page", [] {
    if (bench::temporaryHome().empty())
        return bench::Sides{{}, {}, "no home folder"};
    base::resetProcessState();
    ui::Screen::main().setSize({375, 667});
    PostLockedSQL store;
    // A third of the page has been read.
    for (int i = 0; i < kPosts; i += 3)
        store.insertPostId(postIdOf(i));
    // The first page fills the text-measure cache, as the first showing of the list did.
    if (!bench::buildPostListPage(replyBytes(), kPosts))
        return bench::Sides{{}, {}, "the reply did not become posts"};
    auto anchor = std::make_shared<bench::ReadMarkLookups>(store.sqlPath());
    return bench::Sides{[] { return bench::buildPostListPage(replyBytes(), kPosts); },
        [anchor] { return anchor->run(replyBytes()); }};
});

} // namespace

} // namespace post_page_bench
