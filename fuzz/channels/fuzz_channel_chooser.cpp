// Any bytes as the channel chooser's replies: first as the recommended list, then as the followed list,
// through the screen itself. The followed list never adds a channel already listed, every reply's
// rows keep the ones before them, and every row fills its cell.
#include "channels/lists/SelectedPindaoTVC.h"
#include "channels/public/SelectedPindaoTVCell.h"

#include "FuzzEntry.h"
#include "FuzzQuiet.h"

#include "base/Json.h"
#include "ui/TableView.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz_channel_chooser {

// Inside the target alone: the target that joins this one links beside it.
namespace {

std::vector<std::string> idsOf(const SelectedPindaoTVC& chooser)
{
    std::vector<std::string> ids;
    for (const auto& pindao : chooser.pindaos()) {
        if (!pindao)
            __builtin_trap();
        ids.push_back(pindao->pindaoId);
    }
    return ids;
}

// The rows before a reply are still the first rows after it.
void checkKept(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    if (after.size() < before.size())
        __builtin_trap();
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            __builtin_trap();
}

void fillCells(SelectedPindaoTVC& chooser, ui::TableView& table)
{
    const long rows = chooser.numberOfRowsInSection(table, 0);
    if (rows != static_cast<long>(chooser.pindaos().size()))
        __builtin_trap();
    for (long row = 0; row < rows; ++row) {
        auto cell = std::dynamic_pointer_cast<SelectedPindaoTVCell>(
            chooser.cellForRowAtIndexPath(table, ui::IndexPath::forRow(row, 0)));
        if (!cell || cell->name()->text() != chooser.pindaos()[static_cast<size_t>(row)]->name)
            __builtin_trap();
    }
}

} // namespace

VELMORA_FUZZ_ENTRY
{
    fuzz::quietLogs();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto reply = base::parseJson(bytes);
    if (!reply)
        return 0;

    auto chooser = std::make_shared<SelectedPindaoTVC>();
    ui::TableView table;
    table.registerCell(SelectedPindaoTVC::kCellIdentifier,
        [](const std::string& identifier) { return SelectedPindaoTVCell::make(identifier); });

    chooser->handleReplyForTesting(*reply, SelectedPindaoTVC::List::Recommended);
    const auto recommended = idsOf(*chooser);
    fillCells(*chooser, table);

    chooser->handleReplyForTesting(*reply, SelectedPindaoTVC::List::Followed);
    const auto all = idsOf(*chooser);
    checkKept(recommended, all);
    std::set<std::string> seen(recommended.begin(), recommended.end());
    for (size_t i = recommended.size(); i < all.size(); ++i)
        if (!seen.insert(all[i]).second)
            __builtin_trap();
    fillCells(*chooser, table);
    return 0;
}

} // namespace fuzz_channel_chooser
