// The reply cache's insert and query of a 100 KB list reply, against the same two statements on a
// raw prepared sqlite3 connection opened the same way. Both sides turn the reply into JSON text
// and back, which any cache of replies must do, so the ratio shows what the store adds.
#include "core/KRVUrlCacher.h"

#include "base/Json.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kKey = "lbbs/new_bbs_posts2#id:7";

const std::string& home()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return std::string();
        setenv("VELMORA_HOME", pattern.c_str(), 1);
        return pattern;
    }();
    return folder;
}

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

void BM_reply_cache_ours(benchmark::State& state)
{
    if (home().empty()) {
        state.SkipWithError("no home folder");
        return;
    }
    const base::Json& reply = listReply();
    for (auto _ : state) {
        KRVUrlCacher().insertUrlStr(kKey, reply);
        auto stored = KRVUrlCacher().queryByUrlStr(kKey);
        benchmark::DoNotOptimize(stored);
    }
}
BENCHMARK(BM_reply_cache_ours)->Unit(benchmark::kMicrosecond);

void BM_reply_cache_anchor(benchmark::State& state)
{
    if (home().empty()) {
        state.SkipWithError("no home folder");
        return;
    }
    std::string path = home() + "/anchor.db";
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "pragma journal_mode=wal", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "pragma synchronous=normal", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "create table if not exists urlTable (id text PRIMARY KEY NOT NULL, content text)",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "replace into urlTable (id, content) values (?, ?)", -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "select content from urlTable where id = ?", -1, &select, nullptr);
    const base::Json& reply = listReply();
    for (auto _ : state) {
        std::string content = base::toJsonString(reply);
        sqlite3_bind_text(insert, 1, kKey, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, content.data(), static_cast<int>(content.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_bind_text(select, 1, kKey, -1, SQLITE_STATIC);
        std::optional<base::Json> stored;
        if (sqlite3_step(select) == SQLITE_ROW) {
            std::string_view text(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                static_cast<size_t>(sqlite3_column_bytes(select, 0)));
            stored = base::parseJson(text);
        }
        sqlite3_reset(select);
        benchmark::DoNotOptimize(stored);
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(select);
    sqlite3_close(db);
}
BENCHMARK(BM_reply_cache_anchor)->Unit(benchmark::kMicrosecond);

} // namespace
