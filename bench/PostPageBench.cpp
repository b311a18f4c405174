// One page of a post list: the bytes of a 15-post list reply become Post models (pictures filtered at
// 60 points, read marks from the read-posts store) with their post-bar row heights, the text measures
// already cached as on a reload. The anchor parses the same bytes and makes the same 15 read-mark
// lookups on a raw prepared sqlite3 statement of the same file.
#include "core/store/PostLockedSQL.h"
#include "posts/public/KRTiebaPostCell.h"
#include "posts/Post.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "base/Singleton.h"
#include "ui/Screen.h"

#include "Pair.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPosts = 15;

// A page as "lbbs/new_posts_action2" sends it: titles of one to three lines, zero to five pictures
// (some too small to show), counts as numbers and as texts.
const std::string& replyBytes()
{
    static const std::string bytes = [] {
        static const char* const kTitles[]
            = {"周末山里走了一圈", "新手第一次露营该带些什么？帐篷、睡袋、炉头和灯都列在这里了，欢迎补充",
                "从山脚到山顶一共四个小时，沿途的风景、补给点和需要注意的几段碎石路，我按顺序都写下来了，"
                "照片在楼下，路线图在最后"};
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

// Ours: the list's road from the reply to its rows.
bool ours()
{
    auto reply = base::parseJson(replyBytes());
    if (!reply)
        return false;
    const base::Json* list = base::find(*reply, "list");
    if (!list || !list->is_array())
        return false;
    std::vector<std::shared_ptr<Post>> posts;
    posts.reserve(list->size());
    float heights = 0;
    for (const base::Json& item : *list) {
        auto post = Post::getListPostByJson(item, 60);
        heights += KRTiebaPostCell::getCellHeightByPost(*post);
        posts.push_back(std::move(post));
    }
    benchmark::DoNotOptimize(heights);
    benchmark::DoNotOptimize(posts);
    return posts.size() == kPosts;
}

// The anchor: the parse and the lookups alone.
class AnchorLookups {
public:
    explicit AnchorLookups(const std::string& path)
    {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db_, "pragma journal_mode=wal", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "pragma synchronous=normal", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_, "SELECT * FROM POST where post_id = ?", -1, &select_, nullptr);
    }
    ~AnchorLookups()
    {
        sqlite3_finalize(select_);
        sqlite3_close(db_);
    }
    AnchorLookups(const AnchorLookups&) = delete;
    AnchorLookups& operator=(const AnchorLookups&) = delete;

    bool run()
    {
        auto reply = base::parseJson(replyBytes());
        if (!reply || !select_)
            return false;
        const base::Json* list = base::find(*reply, "list");
        if (!list || !list->is_array())
            return false;
        int read = 0;
        for (const base::Json& item : *list) {
            const std::string id = base::stringValue(item, "post_id");
            sqlite3_bind_text(select_, 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
            read += sqlite3_step(select_) == SQLITE_ROW;
            sqlite3_reset(select_);
            sqlite3_clear_bindings(select_);
        }
        benchmark::DoNotOptimize(read);
        return true;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
};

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
    if (!ours())
        return bench::Sides{{}, {}, "the reply did not become posts"};
    auto anchor = std::make_shared<AnchorLookups>(store.sqlPath());
    return bench::Sides{[] { return ours(); }, [anchor] { return anchor->run(); }};
});

} // namespace
