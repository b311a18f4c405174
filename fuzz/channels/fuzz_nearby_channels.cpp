// Any bytes as a page of the nearby and the community channel lists, first and later pages, through the
// screens themselves: the rows only grow, every row fills its cell (the nearby one with its distance
// line), and a follow tap on the first row changes the followed-channel record consistently.
#include "channels/lists/NearHotPindaoTableVC.h"
#include "channels/lists/ShequPindaoTableVC.h"
#include "models/followed/PindaoCacher.h"

#include "FuzzEntry.h"
#include "FuzzHome.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "ui/TableView.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace fuzz_nearby_channels {

// Inside the target alone: the target that joins this one links beside it.
namespace {

template <typename List, typename Cell> void play(const base::Json& reply)
{
    auto list = std::make_shared<List>();
    ui::TableView table;
    table.registerCell(List::kReuseIdentifier, [](const std::string& id) { return Cell::make(id); });
    size_t held = 0;
    for (int round = 0; round < 2; ++round) {
        list->handleReplyForTesting(reply);
        const long rows = list->numberOfRowsInSection(table, 0);
        const size_t size = list->dataList() ? list->dataList()->size() : 0;
        if (rows != static_cast<long>(size) || size < held)
            __builtin_trap();
        held = size;
        for (long row = 0; row < rows && row < 8; ++row) {
            auto cell = std::dynamic_pointer_cast<Cell>(list->cellForRowAtIndexPath(table, {0, row}));
            if (!cell || cell->concernBtn()->tag() != row)
                __builtin_trap();
            if constexpr (std::is_same_v<List, NearHotPindaoTableVC>) {
                const auto& line = cell->content()->attributedText();
                if (!line || line->string().find("  ") == std::string::npos)
                    __builtin_trap();
            }
        }
    }
    if (held == 0)
        return;
    auto cell = std::dynamic_pointer_cast<Cell>(list->cellForRowAtIndexPath(table, {0, 0}));
    const auto& channel = *list->dataList()->front();
    const bool before = PindaoCacher::isFocused(PindaoCacher::kPindaoFocusKind, channel.pindaoId);
    if (cell->concernBtn()->isSelected() != before)
        __builtin_trap();
    list->focus(*cell->concernBtn());
    const bool after = PindaoCacher::isFocused(PindaoCacher::kPindaoFocusKind, channel.pindaoId);
    // An unfollow always takes; a follow may be refused (id 0), never added under another id.
    if (before && after)
        __builtin_trap();
    if (after && base::longLongValue(base::Json(channel.pindaoId)) == 0)
        __builtin_trap();
    if (after)
        list->focus(*cell->concernBtn());
}

} // namespace

VELMORA_FUZZ_ENTRY
{
    fuzz::privateHome();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto reply = base::parseJson(bytes);
    if (!reply)
        return 0;
    play<NearHotPindaoTableVC, NearHotPindaoTableCell>(*reply);
    play<ShequPindaoTableVC, ShequPindaoTableCell>(*reply);
    return 0;
}

} // namespace fuzz_nearby_channels
