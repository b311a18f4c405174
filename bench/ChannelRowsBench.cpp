// A categories page of 20 channels from the reply's bytes to channel models with their follow states,
// against a 500-channel followed record, set against parsing the same bytes: reading the models and
// asking the record must add little to the parse.
#include "models/channels/Pindao.h"
#include "models/followed/PindaoCacher.h"
#include "models/followed/PindaoFocusSQL.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "core/store/SQLDataBase.h"

#include "Pair.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace channel_rows_bench {

namespace {

// Prepares a page of 20 channels and a stored record of 500 followed ones, then times two ways
// through the page's bytes. One side parses them, builds a Pindao from each item and asks
// PindaoCacher whether it is followed; the other stops after the parse. The record has to be
// stored before the sides run, because the first side reports failure unless exactly 10 channels
// come out as followed. The ids in the two lists therefore depend on each other and must change
// together.
std::string channelPageBytes()
{
    base::Json list = base::Json::array();
    for (int i = 0; i < 20; ++i) {
        const int id = 1000 + i * 37;
        list.push_back({{"id", std::to_string(id)}, {"uid", 20001 + i}, {"kind", "频道" + std::to_string(id)},
            {"img_id", std::to_string(5000 + i)},
            {"desc", "这是一个关于摄影和旅行的频道，欢迎大家来分享照片"}, {"gps_lat", "30.2741"},
            {"gps_lng", "120.1551"}, {"addr", "杭州市西湖区"}, {"tips", ""}, {"user_num", 120 + i},
            {"create_time", 1700000000 + i * 3600}, {"distance", "1.2"}, {"cur_post_num", i},
            {"k_status", i % 3 == 0 ? 128 : 0}, {"class_id", 3}, {"class_name", "生活"}, {"post_num", "3500"},
            {"reply_num", 9800}, {"label_color", "#ff6600"}, {"label_name", "认证"}, {"kind_auth", 0}});
    }
    return base::Json{{"ret", 1}, {"list", list}, {"not_have", 0}}.dump();
}

// 500 followed channels, every other page channel among them.
bool storeFollowedRecord()
{
    // An empty temporary home ends the setup before the database is touched.
    if (bench::temporaryHome().empty() || !SQLDataBase().updateValue("20001", "phone_uid"))
        return false;
    base::Json items = base::Json::array();
    for (int i = 0; i < 500; ++i) {
        // Page ids step by 37 and these by 74, so the first ten match page rows 0, 2, 4 and on to
        // 18: i = 1 gives 1074, the id of row 2. The others start at 90010, well above the last
        // page id, 1703.
        const int id = i < 10 ? 1000 + i * 74 : 90000 + i;
        items.push_back({{"id", id}, {"kind", PindaoCacher::kPindaoFocusKind}, {"title", "频道"},
            {"img_id", 1}, {"desc", ""}, {"top_pindao", 0}, {"newPostDesc", ""}, {"create_time", 0},
            {"unread_cnt", 0}, {"post_num", 0}, {"newImageID", ""}});
    }
    PindaoCacher::resetForTesting();
    // The record goes in under the uid stored as phone_uid above. Id 1000 comes first in both
    // lists, so finding it followed shows that the record can be read back.
    return PindaoFocusSQL().insertUid("20001", {{"ret", "1"}, {"list", items}})
        && PindaoCacher::isFocused(PindaoCacher::kPindaoFocusKind, "1000");
}

const bench::Pair kChannelRows("channel-rows", [] {
    bench::Sides sides;
    if (!storeFollowedRecord()) {
        sides.error = "the followed record could not be stored";
        return sides;
    }
    // Made once here, so writing the JSON is not part of either side's time.
    const std::string bytes = channelPageBytes();
    sides.ours = [bytes] {
        auto reply = base::parseJson(bytes);
        // This points into reply, which must therefore outlive the loop below.
        const base::Json* list = reply ? base::find(*reply, "list") : nullptr;
        if (!list || list->size() != 20)
            return false;
        int followed = 0;
        for (const auto& item : *list) {
            auto channel = Pindao::getPindaoByJson(item);
            followed += PindaoCacher::isFocused(PindaoCacher::kPindaoFocusKind, channel->pindaoId);
            benchmark::DoNotOptimize(channel);
        }
        return followed == 10;
    };
    sides.anchor = [bytes] {
        auto reply = base::parseJson(bytes);
        benchmark::DoNotOptimize(reply);
        return reply.has_value();
    };
    return sides;
});

} // namespace

} // namespace channel_rows_bench
