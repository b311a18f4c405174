#pragma once

#include <string>
#include <string_view>

// The voice fields a reply sends ("xid", "xkind", "xlen") from a clip's voice tag
// "\n[yy:<id>:<length>]\n". The tag itself never goes into the reply's content.
struct ReplyVoiceFields {
    std::string xid;
    std::string xkind;
    std::string xlen;

    // All empty unless the tag begins with "\n[yy:" and splits at ":" into exactly three parts.
    static ReplyVoiceFields fromVoiceTag(std::string_view audioId);
};
