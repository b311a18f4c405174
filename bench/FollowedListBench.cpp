// The followed page's service list: a 500-channel "lbbs/follow_kind_list" reply from its bytes to the
// written record and the 500 rows in display order, against parsing the same bytes and writing the
// reply's list once as a keyed archive, atomically. Both sides parse and write a file of the same
// size, so the ratio shows what turning the list into the record's items and ordering them adds.
#include "models/followed/PindaoCacher.h"

#include "core/store/SQLDataBase.h"

#include "base/Files.h"
#include "base/Json.h"
#include "base/JsonValue.h"
#include "base/KeyedArchive.h"

#include "Pair.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace followed_list_bench {

namespace {

const std::string& replyBytes()
{
    static const std::string bytes = [] {
        base::Json list = base::Json::array();
        for (int i = 0; i < 500; ++i) {
            list.push_back({{"id", std::to_string(3000 + i)}, {"title", "关注的频道 " + std::to_string(i)},
                {"img_id", std::to_string(88000 + i)}, {"desc", "频道里最近的一篇帖子的标题"},
                {"top_pindao", i % 50 == 0 ? "1" : "0"},
                {"create_time", std::to_string(1767225600 - i * 37 % 4000)},
                {"unread_cnt", std::to_string(i % 9)}, {"post_num", std::to_string(i * 13)}, {"uid", "20001"},
                {"post_id", std::to_string(900000 + i)}, {"cur_post_num", "0"}});
        }
        return base::toJsonString(base::Json{{"ret", 1}, {"msg", "ok"}, {"list", std::move(list)}});
    }();
    return bytes;
}

bool ours()
{
    std::optional<base::Json> reply = base::parseJson(replyBytes());
    const base::Json* list = reply ? base::find(*reply, "list") : nullptr;
    if (!list || !PindaoCacher::applyServiceList(PindaoCacher::serviceListTicket(), *list))
        return false;
    std::shared_ptr<const base::Json> items = PindaoCacher::sharedPindaoList();
    if (!items)
        return false;
    std::vector<const base::Json*> rows;
    rows.reserve(items->size());
    for (std::size_t index : PindaoCacher::displayOrder(*items))
        rows.push_back(&(*items)[index]);
    benchmark::DoNotOptimize(rows.data());
    return rows.size() == 500;
}

bool anchor(const std::string& path)
{
    std::optional<base::Json> reply = base::parseJson(replyBytes());
    return reply && base::KeyedArchive::archiveRootObject((*reply)["list"], path, "PindaoFocus");
}

const bench::Pair kFollowedList("followed-list", [] {
    if (bench::temporaryHome().empty())
        return bench::Sides{{}, {}, "no home folder"};
    if (!SQLDataBase().updateValue("20001", "phone_uid"))
        return bench::Sides{{}, {}, "no session store"};
    const std::string path = base::documentsFolder() + "/followed-anchor";
    return bench::Sides{ours, [path] { return anchor(path); }, {}};
});

} // namespace

} // namespace followed_list_bench
