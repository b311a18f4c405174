// The older channels tab's followed rows: a 500-channel record held in memory and a 500-entry
// "pindao/user_pindaolist2" reply, from the reply's bytes to the merged rows, against parsing the
// same bytes. The ratio shows what the merge adds to reading the reply.
#include "channels/tabs/PlateTableViewController.h"
#include "models/followed/PindaoCacher.h"

#include "core/store/SQLDataBase.h"

#include "base/Json.h"
#include "base/JsonValue.h"

#include "Pair.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace followed_counts_bench {

namespace {

constexpr int kChannels = 500;

base::Json serviceList()
{
    base::Json list = base::Json::array();
    for (int i = 0; i < kChannels; ++i) {
        list.push_back({{"id", std::to_string(3000 + i)}, {"title", "关注的频道 " + std::to_string(i)},
            {"img_id", std::to_string(88000 + i)}, {"desc", "频道里最近的一篇帖子的标题"},
            {"top_pindao", "0"}, {"create_time", std::to_string(1767225600 - i)}, {"unread_cnt", "0"},
            {"post_num", std::to_string(i * 13)}});
    }
    return list;
}

const std::string& countsBytes()
{
    static const std::string bytes = [] {
        base::Json list = base::Json::array();
        // Reversed, so no entry sits where its item does.
        for (int i = kChannels - 1; i >= 0; --i) {
            list.push_back({{"kind_id", std::to_string(3000 + i)}, {"post_num", std::to_string(i * 17)},
                {"cur_post_num", std::to_string(i % 7)}, {"user_num", std::to_string(i * 3)}});
        }
        return base::toJsonString(base::Json{{"ret", 1}, {"msg", "ok"}, {"list", std::move(list)}});
    }();
    return bytes;
}

bool ours()
{
    const std::shared_ptr<const base::Json> record = PindaoCacher::sharedPindaoList();
    std::optional<base::Json> reply = base::parseJson(countsBytes());
    const base::Json* list = reply ? base::find(*reply, "list") : nullptr;
    if (!record || !list)
        return false;
    std::vector<PlateRow> rows = PlateTableViewController::rowsOfItems(*record);
    PlateTableViewController::mergeCounts(rows, *list);
    benchmark::DoNotOptimize(rows.data());
    return rows.size() == kChannels && rows[kChannels - 1].cur_post_num == "2";
}

bool anchor()
{
    std::optional<base::Json> reply = base::parseJson(countsBytes());
    benchmark::DoNotOptimize(reply.has_value());
    return reply.has_value();
}

const bench::Pair kFollowedCounts("followed-counts", [] {
    if (bench::temporaryHome().empty())
        return bench::Sides{{}, {}, "no home folder"};
    if (!SQLDataBase().updateValue("20001", "phone_uid"))
        return bench::Sides{{}, {}, "no session store"};
    if (!PindaoCacher::applyServiceList(PindaoCacher::serviceListTicket(), serviceList()))
        return bench::Sides{{}, {}, "no followed record"};
    return bench::Sides{ours, anchor, {}};
});

} // namespace

} // namespace followed_counts_bench
