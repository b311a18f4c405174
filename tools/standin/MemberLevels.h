#pragma once

#include "base/Json.h"

#include <map>
#include <optional>
#include <string>

namespace standin {

// One level per member, wherever the stand-in names one: the sample's profiles ("people.json") decide,
// then the members' own records ("members.json"), then the first level any other sample file gives
// the member (files in path order). Read once; it does not change afterwards.
class MemberLevels {
public:
    MemberLevels() = default;
    // The levels the sample in `folder` gives.
    static MemberLevels read(const std::string& folder);

    std::optional<int> of(const std::string& uid) const;
    // `fallback` for a member the sample gives no level.
    int of(const std::string& uid, int fallback) const { return of(uid).value_or(fallback); }
    // Every object in `tree` holding a "uid" and a "user_level" takes its member's level.
    void apply(base::Json& tree) const;

private:
    // Keeps the first level seen for a member.
    void learn(const std::string& uid, const base::Json& level);
    void learnAll(const base::Json& tree);

    std::map<std::string, int> levels_;
};

} // namespace standin
