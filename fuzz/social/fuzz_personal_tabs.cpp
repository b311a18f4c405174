// Any bytes as a reply of the personal page's list tabs (topics, dynamics, followed channels,
// visitors) and of the card, first pages and later ones: rows always match what the tab holds, and
// every row and the card's six details can be drawn.
#include "social/personal/AddFriendView.h"
#include "social/personal/PersonageCardTableVC.h"
#include "social/personal/PersonageDynamicTableVC.h"
#include "social/personal/PersonageFocusTableVC.h"
#include "social/personal/PersonageTopicTableVC.h"
#include "social/personal/PersonageVisitorTableVC.h"

#include "FuzzEntry.h"
#include "FuzzHome.h"

#include "base/Json.h"
#include "ui/TableView.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz_personal_tabs {

namespace {

template <class Tab> void pages(const base::Json& reply)
{
    auto tab = std::make_shared<Tab>("20002");
    auto table = tab->tableView();
    for (const bool firstPage : {true, false}) {
        tab->handleReplyForTesting(reply, firstPage);
        const long rows = tab->numberOfRowsInSection(*table, 0);
        if (rows != static_cast<long>(tab->dataList().size()))
            __builtin_trap();
        for (long row = 0; row < rows && row < 20; ++row) {
            if (!tab->cellForRowAtIndexPath(*table, {0, row}))
                __builtin_trap();
            tab->heightForRowAtIndexPath(*table, {0, row});
        }
    }
}

} // namespace

VELMORA_FUZZ_ENTRY
{
    fuzz::privateHome();
    const auto reply = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!reply)
        return 0;
    pages<PersonageDynamicTableVC>(*reply);
    pages<PersonageTopicTableVC>(*reply);
    pages<PersonageVisitorTableVC>(*reply);
    pages<PersonageFocusTableVC>(*reply);

    auto card = std::make_shared<PersonageCardTableVC>(std::string());
    card->handleCardReply(ActionRequest::read<personage::QueryCard>(*reply));
    for (long row = 0; row < 6; ++row)
        (void)card->detailAt(row);

    auto strip = AddFriendView::make({0, 0, 375, 0}, "20002");
    strip->handleProfile(ActionRequest::resultOf(personage::FetchProfile{"20001", "20002"}, *reply));
    strip->handleFriendAnswer(ActionRequest::read<personage::MakeFriend>(*reply));
    return 0;
}

} // namespace fuzz_personal_tabs
