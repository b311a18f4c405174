#pragma once

#include "richtext/core/KRCoreText.h"

#include "base/Json.h"

#include <optional>
#include <string_view>

// The tags of post text and their splitter. A tag is a picture "[img:id]", a voice clip
// "[yy:id:length]", a community-site short link ("http://" + the site host + "/" + 1 to 15 letters or
// digits) or a file "[file:id:size]"; any case. Face codes stay inside text elements. Positions count
// UTF-16 units. Safe on any thread.
class KRCoreTextRegularMatch {
public:
    enum Kind { Text = 0, Picture = 1, Voice = 2, ShortLink = 3, File = 4 };

    // The text cut into text and tag elements, in order, tagged 0, 1, 2 …; no empty text element.
    static KRCoreTextArray arrayFromString(std::string_view text);
    // A value read from a record (base::find): nullopt for anything but a text (missing, the null object).
    static std::optional<KRCoreTextArray> arrayFromString(const base::Json* text);

    // The kind of a whole text: the tag it is exactly, else Text.
    static int coreTextKindFromString(std::string_view text);

    // The picture a tag names: the text is exactly "[img:" with 1 to 15 digits and "]", and the id is
    // above 0; nullopt otherwise.
    static std::optional<long long> pictureIdFromTag(std::string_view tag);

    // Whether `pattern` (case-insensitive) matches somewhere in the text; false when it does not compile.
    // kept-uncalled: a pattern test in one call; the kind reader keeps its patterns compiled
    static bool isExistRegularMatchFromString(std::string_view text, std::string_view regularString);
};
