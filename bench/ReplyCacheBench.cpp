// The reply cache's insert and query of a 100 KB list reply, against the same two statements on a
// raw prepared sqlite3 connection opened the same way. Both sides turn the reply into JSON text
// and back, which any cache of replies must do, so the ratio shows what the store adds.
#include "core/net/KRVUrlCacher.h"

#include "base/Json.h"

#include "Pair.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>

namespace reply_cache_bench {

namespace {

constexpr const char* kKey = "lbbs/new_bbs_posts2#id:7";

// A list reply of about 100 KB, shaped like a channel's post list.
const base::Json& listReply()
{
    static const base::Json reply = [] {
        base::Json list = base::Json::array();
        for (int i = 0; list.dump().size() < 100 * 1024; ++i) {
            list.push_back({{"post_id", std::to_string(100000 + i)},
                {"title", "频道里的一篇帖子 " + std::to_string(i)}, {"content", std::string(120, 'x')},
                {"uid", 20001 + i}, {"user_name", "会员" + std::to_string(i)}, {"praise_count", i * 3},
                {"reply_count", i}, {"create_time", 1767225600 + i},
                {"imgs", {{{"img_id", 4711 + i}, {"w", 640}, {"h", 480}}}}});
        }
        return base::Json{{"ret", 1}, {"msg", "ok"}, {"not_have", 0}, {"list", std::move(list)}};
    }();
    return reply;
}

// The anchor: the cache's two statements, prepared once on a connection of its own.
class AnchorStore {
public:
    explicit AnchorStore(const std::string& path)
    {
        sqlite3_open(path.c_str(), &db_);
        sqlite3_exec(db_, "pragma journal_mode=wal", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "pragma synchronous=normal", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, KRVUrlCacher::kCreateTable, nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_, KRVUrlCacher::kReplace, -1, &insert_, nullptr);
        sqlite3_prepare_v2(db_, KRVUrlCacher::kSelect, -1, &select_, nullptr);
    }
    ~AnchorStore()
    {
        sqlite3_finalize(insert_);
        sqlite3_finalize(select_);
        sqlite3_close(db_);
    }
    AnchorStore(const AnchorStore&) = delete;
    AnchorStore& operator=(const AnchorStore&) = delete;

    bool insertAndQuery(const base::Json& reply)
    {
        std::string content = base::toJsonString(reply);
        sqlite3_bind_text(insert_, 1, kKey, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert_, 2, content.data(), static_cast<int>(content.size()), SQLITE_STATIC);
        bool ok = sqlite3_step(insert_) == SQLITE_DONE;
        sqlite3_reset(insert_);
        sqlite3_bind_text(select_, 1, kKey, -1, SQLITE_STATIC);
        std::optional<base::Json> stored;
        if (sqlite3_step(select_) == SQLITE_ROW) {
            std::string_view text(reinterpret_cast<const char*>(sqlite3_column_text(select_, 0)),
                static_cast<size_t>(sqlite3_column_bytes(select_, 0)));
            stored = base::parseJson(text);
        }
        sqlite3_reset(select_);
        benchmark::DoNotOptimize(stored);
        return ok && stored.has_value();
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
};

const bench::Pair kReplyCache("reply-cache", [] {
    if (bench::temporaryHome().empty())
        return bench::Sides{{}, {}, "no home folder"};
    auto anchor = std::make_shared<AnchorStore>(bench::temporaryHome() + "/anchor.db");
    return bench::Sides{[] {
                            const base::Json& reply = listReply();
                            bool ok = KRVUrlCacher().insertUrlStr(kKey, reply);
                            auto stored = KRVUrlCacher().queryByUrlStr(kKey);
                            benchmark::DoNotOptimize(stored);
                            return ok && stored.has_value();
                        },
        [anchor] { return anchor->insertAndQuery(listReply()); }};
});

} // namespace

} // namespace reply_cache_bench
