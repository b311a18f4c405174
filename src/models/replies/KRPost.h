#pragma once

#include <cstddef>

// A row's place in the post page's flat list of replies and sub-replies: `location` is the reply's
// ordinal among the replies loaded, `length` 0 for the reply's own row and n for its n-th sub-reply.
struct KRRange {
    size_t location = 0;
    size_t length = 0;

    bool operator==(const KRRange&) const = default;
};

// The common base of a reply and a sub-reply: both are rows of the post page's flat list.
class KRPost {
public:
    virtual ~KRPost() = default;

    KRRange range;
};
