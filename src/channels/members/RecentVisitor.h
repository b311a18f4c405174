#pragma once

#include "base/Json.h"

#include <string>

// One member in the recent visitors (or buyers) of a post or a channel.
struct RecentVisitor {
    std::string uid;
    std::string name;
    std::string title;
    int userLevel = 0;
    long long saveTime = 0; // Unix seconds
    long long txId = 0;

    static RecentVisitor modelWithDict(const base::Json& dict);
};
