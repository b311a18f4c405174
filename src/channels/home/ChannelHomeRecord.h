#pragma once

#include "base/Json.h"

#include <optional>
#include <string>

// The channel record a list-style channel home shows: what the screen reads of it, and the record
// itself for the views and the composer entry that take one.
struct ChannelHomeRecord {
    // "kind": the channel's name; none when the record has none.
    std::optional<std::string> name;
    // "user_num": the fans, as text.
    std::string userNum;
    // "creator" 1: the viewer made the channel.
    bool creator = false;
    // As the service sent it.
    base::Json record;

    // Null for anything but an object.
    static std::optional<ChannelHomeRecord> modelWithDict(const base::Json& dict);
};
