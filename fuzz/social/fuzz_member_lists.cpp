// Any bytes as a reply of the friends pages' lists (a friends group, the requests, the members
// nearby, the recommended members, the user search), first pages and later ones, and as the text of a
// recommended member's "dynamic": rows always match what the list holds, and every row can be drawn.
#include "social/PersonageActions.h"
#include "social/friends/FriendReqsViewController.h"
#include "social/friends/FriendViewController.h"
#include "social/friends/MemberRecords.h"
#include "social/friends/NearbyUsersViewController.h"
#include "social/friends/RecommendFriendTableVC.h"
#include "social/friends/SearchUserViewController.h"

#include "FuzzEntry.h"
#include "FuzzHome.h"

#include "base/Json.h"
#include "ui/TableView.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz_member_lists {

namespace {

template <class List> void pages(const base::Json& reply)
{
    auto list = std::make_shared<List>();
    auto table = list->tableView();
    for (const bool firstPage : {true, false}) {
        list->handleReplyForTesting(reply, firstPage);
        const long rows = list->numberOfRowsInSection(*table, 0);
        if (rows != static_cast<long>(list->dataList().size()))
            __builtin_trap();
        for (long row = 0; row < rows && row < 20; ++row)
            if (!list->cellForRowAtIndexPath(*table, {0, row}))
                __builtin_trap();
    }
}

void groups(const base::Json& reply)
{
    auto page = std::make_shared<FriendViewController>();
    auto table = page->tableView();
    page->initData();
    for (int kind = 0; kind < 3; ++kind)
        page->handleGroupReply(kind, 0, ActionRequest::read<personage::FetchFriendGroup>(reply));
    page->processUserNews(reply);
    const long rows = page->numberOfRowsInSection(*table, 0);
    if (rows != static_cast<long>(page->dataArray().size()) || rows < 4)
        __builtin_trap();
    for (long row = 0; row < rows && row < 30; ++row) {
        if (!page->cellForRowAtIndexPath(*table, {0, row}))
            __builtin_trap();
        page->heightForRowAtIndexPath(*table, {0, row});
    }
}

} // namespace

VELMORA_FUZZ_ENTRY
{
    fuzz::privateHome();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The bytes as a member's latest dynamic.
    (void)members::RecommendedUser::fromJson({{"uid", 1}, {"dynamic", std::string(bytes)}});
    const auto reply = base::parseJson(bytes);
    if (!reply)
        return 0;
    groups(*reply);
    pages<FriendReqsViewController>(*reply);
    pages<NearbyUsersViewController>(*reply);
    pages<RecommendFriendTableVC>(*reply);
    pages<SearchUserViewController>(*reply);
    return 0;
}

} // namespace fuzz_member_lists
