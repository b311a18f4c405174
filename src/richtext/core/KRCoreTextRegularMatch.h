#pragma once

#include <string_view>

// The tags of post text. The kind of a whole text: 1 picture "[img:id]", 2 voice clip "[yy:id:len]",
// 3 community-site short link (the site's base, then 1 to 15 letters or digits), 4 file
// "[file:id:size]", 0 anything else.
class KRCoreTextRegularMatch {
public:
    enum Kind { Text = 0, Picture = 1, Voice = 2, ShortLink = 3, File = 4 };

    static int coreTextKindFromString(std::string_view text);
};
