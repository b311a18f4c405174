#pragma once

#include "base/Json.h"

#include <optional>
#include <string>
#include <vector>

// A channel of the hot tab's navigation bar. `ID` is the channel kind id as decimal text ("1", "2",
// "3", "-1" and "0" are the built-in pages); `status` is carried along, never read.
//
// The member keeps two ordered lists of them on this device: the display list (the pager's pages, in
// the member's order) and the delete list (channels taken off the pager). Each is a keyed archive in
// the documents folder whose name carries the application's version, so every version starts afresh.
// Every operation reads the files again and every change is written at once. Main thread only.
struct NaviPindao {
    using List = std::vector<NaviPindao>;

    std::optional<std::string> ID;
    std::optional<std::string> name;
    std::optional<std::string> status;

    // The same channel: equal ids and equal names, compared exactly. An item without either is the
    // same as no item, itself included.
    bool sameChannel(const NaviPindao& other) const;

    // One item per dictionary of the community's navigation list: "kind_id" read as an integer ("0"
    // when missing or not a number), "kind" as the name.
    static List naviPindaoArrWithArr(const base::Json& list);
    // Every item of `a` has the same channel somewhere in `b`.
    // kept-uncalled: one of the navigation channels' list helpers, built whole; nothing compares two yet
    static bool isArr(const List& a, const List& b);
    // `list` with `item` at its end, unless the channel is in it already.
    static List arr(const List& list, const NaviPindao& item);
    // `list` without every item of the channel, the rest in order.
    static List arrRemove(const List& list, const NaviPindao& item);

    static std::string displayListFileName();
    static std::string deleteListFileName();
    static void archiveDisplayList(const List& list);
    static void archiveDeleteList(const List& list);
    // Missing or unreadable files read as empty lists.
    static List unarchiverDisplayList();
    static List unarchiverDeleteList();
    static bool archiveListWithNaviPindaoArr(const List& list, const std::string& fileName);
    static List unarchiveListWithFileName(const std::string& fileName);

    // The merge of the community's list into the stored ones, always both, in this order: what the
    // service no longer lists leaves both lists; then what neither list holds is appended to the
    // display list (the whole server list on first use).
    static void removeNoExistNaviPindaoWithNaviPindaoArr(const List& server);
    static void addNaviPindaoWithNaviPindaoArr(const List& server);
};
