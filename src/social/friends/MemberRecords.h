#pragma once

#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>

// The member records of the friends pages, read leniently from one object of a reply's "list": a key
// that is missing or of another type reads as its default.
namespace members {

// A member of a friends group.
struct FriendMember {
    std::string name;
    int64_t uid = 0;
    int64_t txId = 0;
    // Marked "(new)" unless both "nf_new" and "gf_new" are there and null.
    bool isNew = false;

    static std::optional<FriendMember> fromJson(const base::Json& item);
};

// A friendship request another member sent.
struct FriendRequest {
    std::string userName;
    int64_t time = 0;
    int64_t txId = 0;
    // 1 net friend, 2 friend.
    int64_t flag = 0;
    std::string mfId;

    static std::optional<FriendRequest> fromJson(const base::Json& item);
};

// A member near the device.
struct NearbyUser {
    std::string name;
    base::Json distance;
    int64_t updateTime = 0;
    int64_t txId = 0;
    int64_t uid = 0;

    static std::optional<NearbyUser> fromJson(const base::Json& item);
};

// A member the service recommends, with the title of the latest dynamic ("" when "dynamic" is missing,
// null, or no JSON text of an object).
struct RecommendedUser {
    std::string name;
    int64_t txId = 0;
    std::string uid;
    std::string dynamicTitle;

    static std::optional<RecommendedUser> fromJson(const base::Json& item);
};

// A member a user search found.
struct SearchedUser {
    std::string name;
    base::Json saveTime;
    int64_t txId = 0;
    std::string uid;

    static std::optional<SearchedUser> fromJson(const base::Json& item);
};

} // namespace members
