// An account's detail list: a 20-entry "user/currency_detailed_list" page from its bytes to the merged
// rows with the texts each row shows (sign, amount, friendly time), against parsing the same bytes.
// The ratio shows what reading, de-duplicating and writing the rows adds to the parse.
#include "wallet/accounts/AccountDetailRows.h"
#include "wallet/accounts/AccountTexts.h"

#include "base/Json.h"
#include "base/JsonValue.h"

#include "Pair.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

namespace account_detail_bench {

namespace {

const std::string& pageBytes()
{
    static const std::string bytes = [] {
        const long long now = static_cast<long long>(std::time(nullptr));
        base::Json list = base::Json::array();
        for (int i = 0; i < 20; ++i)
            list.push_back({{"order_from", i % 3 == 0 ? "1" : "2"}, {"order_way", "1"},
                {"order_name", i % 2 ? "话题收入" : "打赏支出"}, {"order_sn", "SM20009-" + std::to_string(i)},
                {"integral", std::to_string(5 + i * 13 % 60) + "." + std::to_string(10 + i * 17 % 90)},
                {"create_time_i", std::to_string(now - i * 7200)}, {"currency_type", "2"},
                {"recharge_type", "3"}, {"order_id", "SM20009-" + std::to_string(i) + "-1"},
                {"detail_url", "http://127.0.0.1:8790/site/app/10001/post/90000" + std::to_string(i % 5)},
                {"currency_id", "4"}, {"order_alipay_from", ""}});
        return base::toJsonString(base::Json{{"ret", 1}, {"msg", "ok"}, {"list", std::move(list)}});
    }();
    return bytes;
}

bool ours()
{
    std::optional<base::Json> reply = base::parseJson(pageBytes());
    const base::Json* list = reply ? base::find(*reply, "list") : nullptr;
    if (!list || !list->is_array())
        return false;
    AccountDetailRows rows;
    PageLoader::Rows merge = rows.loaderRows();
    merge.clear();
    for (const auto& item : *list)
        merge.append(item);
    merge.pageTaken(true);
    std::vector<accounttexts::DetailTexts> texts;
    texts.reserve(rows.rows().size());
    for (const auto& row : rows.rows())
        texts.push_back(accounttexts::detailTexts(row, "2"));
    benchmark::DoNotOptimize(texts.data());
    return texts.size() == 20;
}

bool anchor()
{
    std::optional<base::Json> reply = base::parseJson(pageBytes());
    benchmark::DoNotOptimize(reply);
    return reply.has_value();
}

const bench::Pair kAccountDetailPage("account-detail-page", [] { return bench::Sides{ours, anchor, {}}; });

} // namespace

} // namespace account_detail_bench
