// The withdraw records' page: a 10-record "carry/user_withdraw_list" reply from its bytes to the held
// records with the texts their rows show (amount, times, the state's caption), against parsing the
// same bytes. The ratio shows what reading the records and their row texts adds to the parse.
#include "wallet/withdraw/WithdrawRecords.h"

#include "base/Json.h"
#include "base/JsonValue.h"

#include "Pair.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace withdraw_records_bench {

namespace {

const std::string& pageBytes()
{
    static const std::string bytes = [] {
        base::Json list = base::Json::array();
        for (int i = 0; i < 10; ++i)
            list.push_back({{"uid", "20009"}, {"alipay", "13500000009"},
                {"reason", i % 3 == 2 ? "账户信息不符" : ""}, {"status", i % 3},
                {"create_time", "2026-12-1" + std::to_string(i) + " 09:10"},
                {"draw_id", std::to_string(88100 + i)}, {"draw_money", std::to_string(200 + i * 17) + ".50"},
                {"order_sn", "ALI2026121" + std::to_string(i)}, {"app_kind", "tolvex_10001"},
                {"estimate_time", "2026-12-2" + std::to_string(i) + " 18:00"}});
        return base::toJsonString(base::Json{{"ret", 1}, {"msg", "ok"}, {"list", std::move(list)}});
    }();
    return bytes;
}

struct Row {
    TRMDepositRecord record;
    std::string money;
    const char* caption;
};

bool ours()
{
    std::optional<base::Json> reply = base::parseJson(pageBytes());
    const base::Json* list = reply ? base::find(*reply, "list") : nullptr;
    if (!list || !list->is_array())
        return false;
    std::vector<Row> rows;
    rows.reserve(list->size());
    for (const auto& item : *list) {
        TRMDepositRecord record = TRMDepositRecord::modelWithDic(item);
        std::string money = TRMDepositRecord::moneyText(record.draw_money);
        const char* caption = record.status == 0 ? "到账时间" : record.status == 1 ? "预计到账" : "";
        rows.push_back({std::move(record), std::move(money), caption});
    }
    benchmark::DoNotOptimize(rows.data());
    return rows.size() == 10;
}

bool anchor()
{
    std::optional<base::Json> reply = base::parseJson(pageBytes());
    benchmark::DoNotOptimize(reply);
    return reply.has_value();
}

const bench::Pair kWithdrawRecordsPage("withdraw-records-page", [] {
    return bench::Sides{ours, anchor, {}};
});

} // namespace

} // namespace withdraw_records_bench
