#pragma once

#include "ui/Tour.h"

#include <optional>
#include <string>
#include <vector>

// A tour's login: a member of the sample community logs in on the login page as anyone would. The
// page opens over the top screen, the member's phone and password (resources/sample/members.json)
// are typed, the login button is tapped, and the login is over once the page has closed and the
// client is idle again (the push token and the permission value fetched).
class TourLogin {
public:
    static constexpr const char* kMembersFile = "sample/members.json";

    // The steps for `member`, a member's id or phone; nullopt, with `error` set, when the sample has
    // no such member.
    static std::optional<std::vector<ui::TourStep>> steps(const std::string& member, std::string& error);
};
