// One visit to a post already in a history of 1,000 entries (the stored list read, the old entry
// removed, the new one put first, the file written atomically), against decoding the same archive,
// encoding it again and writing it atomically.
#include "me/public/PVHistory.h"

#include "base/Files.h"
#include "base/Json.h"
#include "base/KeyedArchive.h"

#include "Pair.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace pv_history_bench {

namespace {

constexpr int kEntries = 1000;

base::Json history()
{
    base::Json list = base::Json::array();
    for (int i = 0; i < kEntries; ++i)
        list.push_back(
            {{"id", 900000 + i}, {"title", "西山环线全记录：路线、照片、轨迹 " + std::to_string(i)},
                {"kind", i % 5 == 0 ? "频道" : "话题"}, {"time", 1797226500 - i * 60}});
    return list;
}

const bench::Pair kPVHistoryAdd("pv-history-add", [] {
    bench::Sides sides;
    if (bench::temporaryHome().empty()) {
        sides.error = "no temporary home";
        return sides;
    }
    const base::Json list = history();
    if (!PVHistory::saveLog(list)) {
        sides.error = "the history could not be written";
        return sides;
    }
    // A post from the middle of the list, visited again and again: the list keeps its size.
    const base::Json visit = list[kEntries / 2];
    sides.ours = [visit] { return PVHistory::addPVLog(visit); };
    const std::string path = base::documentsFolder() + "/anchor-history";
    auto bytes = std::make_shared<std::string>(
        base::KeyedArchive::encode(list, PVHistory::kRootKey).value_or(std::string()));
    sides.anchor = [path, bytes] {
        auto decoded = base::KeyedArchive::decode(*bytes, PVHistory::kRootKey);
        if (!decoded)
            return false;
        auto encoded = base::KeyedArchive::encode(*decoded, PVHistory::kRootKey);
        benchmark::DoNotOptimize(decoded->size());
        return encoded && base::writeFileAtomically(path, *encoded);
    };
    return sides;
});

} // namespace

} // namespace pv_history_bench
