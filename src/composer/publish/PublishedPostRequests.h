#pragma once

#include "composer/publish/PostingBackgroundRecord.h"

#include "base/Json.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Whether a new post whose request was under way when the process ended reached the service: the
// channel's newest posts are read back to the send, and each of the member's with the post's title
// is opened to compare its whole text. Offering the post again would otherwise publish it twice.
// Main thread only.
class PublishedPostCheck {
public:
    // The post as its record sent it.
    struct SentPost {
        long long uid = 0;
        std::string channel;
        std::string subject;
        std::string content;
        long long sentAt = 0;
    };
    // Nothing for a record that cannot be looked for: an edit, one that never went out or does not
    // know when (older versions), or one without a member, channel or title.
    static std::optional<SentPost> sentPostOf(const PostingBackgroundRecord::Record& record);

    // One page of the channel's newest posts read.
    struct Page {
        // The posts that may be the sent one: the member's, with its title, made since the send.
        std::vector<std::string> candidates;
        // A full page whose oldest post is not older than the send: the next page may hold it too.
        bool more = false;
    };
    static Page readPage(const base::Json& reply, const SentPost& sent, std::size_t pageLength);
    // Whether a post page's reply shows the sent post: the member's, with its title and whole text as
    // sent (the service keeps both as they came).
    static bool isSentPost(const base::Json& reply, const SentPost& sent);

    // Looks the post up; `done` gets whether it was found. A failed request counts as not found.
    using Done = std::function<void(bool published)>;
    static void find(const SentPost& sent, Done done);

    static constexpr std::size_t kPageLength = 15;
    // A channel this busy since the send is not read further: the post is offered again.
    static constexpr std::size_t kMostPages = 4;
};
