#pragma once

#include <functional>
#include <string>

// Logs in as a member of the sample community, for tours, until the account pages do it: the member's
// record (resources/sample/members.json, what a login reply carries) replaces the session store,
// the stand-in issues the session, and the login is announced as a login page announces it.
class SampleLogin {
public:
    static constexpr const char* kMembersFile = "sample/members.json";

    // `member` is a member's id or phone; `done` gets "" or what went wrong.
    static void logIn(const std::string& member, std::function<void(const std::string& error)> done);
};
