/*
 * Cuts a clip's voice tag at its colons into the fields a reply sends, and fills none of them
 * until the prefix and the number of parts have been checked.
 */
#include "composer/replybox/ReplyVoiceFields.h"

ReplyVoiceFields ReplyVoiceFields::fromVoiceTag(std::string_view audioId)
{
    ReplyVoiceFields fields;
    if (audioId.substr(0, 5) != "\n[yy:")
        return fields;
    std::string_view parts[3];
    size_t count = 0;
    size_t start = 0;
    while (true) {
        const size_t colon = audioId.find(':', start);
        const std::string_view part = audioId.substr(start, colon == std::string_view::npos ? colon : colon - start);
        // A fourth part ends the scan here, before it could be written past the end of the array.
        if (count == 3)
            return fields;
        parts[count++] = part;
        if (colon == std::string_view::npos)
            break;
        start = colon + 1;
    }
    if (count != 3)
        return fields;
    fields.xid = std::string(parts[1]);
    // The length is followed by "]" and the line break.
    const std::string_view length = parts[2];
    // For "\n[yy:12:7]\n" the last part is "7]\n", and dropping its two closing characters leaves
    // "7".
    fields.xlen = std::string(length.substr(0, length.size() >= 2 ? length.size() - 2 : 0));
    fields.xkind = "audio";
    return fields;
}
