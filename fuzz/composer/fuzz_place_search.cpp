// Any bytes as the place search's reply, taken by the place picker twice: every row it lists has a
// text name, a reply that adds rows keeps the rows before them, the counter moves only when a page
// came, and every row (the "no place" row first) fills its cell.
#include "composer/tools/SelectLocationTVC.h"

#include "FuzzEntry.h"
#include "FuzzQuiet.h"

#include "base/JsonValue.h"
#include "net/HttpClient.h"
#include "net/HttpRequest.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fuzz_place_search {

std::vector<std::string> namesOf(const SelectLocationTVC& picker)
{
    std::vector<std::string> names;
    for (const auto& place : picker.locationArr()) {
        const base::Json* name = base::find(place, "name");
        if (!name || !name->is_string() || name->get_ref<const std::string&>().empty())
            __builtin_trap();
        names.push_back(*name);
    }
    return names;
}

void fillCells(SelectLocationTVC& picker, ui::TableView& table)
{
    const long rows = picker.numberOfRowsInSection(table, 0);
    if (rows != static_cast<long>(picker.locationArr().size()) + 1)
        __builtin_trap();
    for (long row = 0; row < rows; ++row) {
        auto cell = picker.cellForRowAtIndexPath(table, ui::IndexPath::forRow(row, 0));
        if (!cell || (row > 0 && cell->textLabel()->text() != namesOf(picker)[static_cast<size_t>(row - 1)]))
            __builtin_trap();
    }
}

VELMORA_FUZZ_ENTRY
{
    fuzz::quietLogs();
    // First byte: the status; up to the first newline: the Content-Type; the rest: the body.
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t newline = text.find('\n');
    const std::string contentType
        = newline == std::string::npos ? "application/json" : text.substr(0, newline);

    net::HttpRequest request = net::HttpRequest::get("http://127.0.0.1/map/place/v2/search");
    request.parseJson = true;
    net::HttpResponse response;
    response.status = data[0] < 128 ? 200 : 200 + data[0] * 2;
    response.body = newline == std::string::npos ? text : text.substr(newline + 1);
    net::judgeReply(request, net::mediaType(contentType), response);

    auto picker = std::make_shared<SelectLocationTVC>();
    ui::TableView table;
    table.registerCell(SelectLocationTVC::kCellIdentifier, [](const std::string& identifier) {
        return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, identifier);
    });
    for (int round = 1; round <= 2; ++round) {
        const auto before = namesOf(*picker);
        const int page = picker->page();
        picker->takeReplyForTesting(response);
        const auto after = namesOf(*picker);
        if (after.size() < before.size())
            __builtin_trap();
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i] != after[i])
                __builtin_trap();
        if (picker->page() != page && picker->page() != page + 1)
            __builtin_trap();
        if (after.size() > before.size() && picker->page() != page + 1)
            __builtin_trap();
        if (response.error && picker->page() != page)
            __builtin_trap();
        fillCells(*picker, table);
    }
    return 0;
}

} // namespace fuzz_place_search
