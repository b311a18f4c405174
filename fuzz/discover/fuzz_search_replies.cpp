// Any bytes as the search's replies: the search page and the more-topics page take them as they come,
// every section has rows, every row a finite height, fills and lays out, and every highlight lies in
// its title.
#include "discover/public/TRMSearchTopicCell.h"
#include "discover/search/HNPSearchViewController.h"
#include "discover/search/TRMMoreTopicsViewController.h"

#include "FuzzEntry.h"
#include "FuzzHome.h"

#include "base/Json.h"
#include "base/Utf16.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz_search_replies {

// One parsed JSON reply drives two pages in turn: the search page reads it, then its topics seed
// the more-topics page, which takes the same reply again and may not end up with fewer. In
// between, a reply holding only a message must leave the search page's counts unchanged. The
// search word is at most the first three raw bytes, so it can stop inside a UTF-8 character.
VELMORA_FUZZ_ENTRY
{
    fuzz::privateHome();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto reply = base::parseJson(bytes);
    if (!reply)
        return 0;
    const std::string word(bytes.substr(0, std::min<size_t>(size, 3)));

    auto page = std::make_shared<HNPSearchViewController>();
    page->handleReply(ActionRequest::read<discoveractions::Search>(*reply));
    const size_t channels = page->channelsArray().size();
    const size_t topics = page->topicsArray().size();
    page->handleReply(ActionRequest::read<discoveractions::Search>({{"msg", "no ret"}}));
    if (page->channelsArray().size() != channels || page->topicsArray().size() != topics)
        __builtin_trap();

    auto more = std::make_shared<TRMMoreTopicsViewController>(word, page->topicsArray());
    more->handleReplyForTesting(*reply);
    if (more->topicsArray().size() < topics)
        __builtin_trap();

    TRMSearchTopicCell cell;
    for (const auto& topic : more->topicsArray()) {
        if (!topic)
            __builtin_trap();
        const double height = topic->topicCellHeight();
        // The finite test is needed as well, because infinity would pass the minimum and NaN
        // compares false with everything.
        if (!std::isfinite(height) || height < TRMSearchTopicModel::kBaseHeight)
            __builtin_trap();
        cell.setFrame({0, 0, 375, height});
        // One cell takes every topic in turn, so whatever the previous topic left in it is still
        // there.
        cell.setTopic(topic);
        cell.topicTitleLabel()->setKeyWord(word);
        cell.layoutSubviews();
        // An edge is origin plus size, so one sum catches NaN or infinity in either.
        if (!std::isfinite(cell.replyBtn()->frame().maxX())
            || !std::isfinite(cell.praiseBtn()->frame().maxY()))
            __builtin_trap();
        if (const auto& shown = cell.topicTitleLabel()->attributedText()) {
            // Ranges count UTF-16 units, not bytes: "星币" is six bytes but length 2, so location 1
            // with length 1 fits and length 2 traps.
            const size_t length = base::toUtf16(shown->string()).size();
            for (const auto& range : TRMKeywordLabel::searchRangesForTesting(shown->string(), word))
                if (range.location + range.length > length)
                    __builtin_trap();
        }
    }
    return 0;
}

} // namespace fuzz_search_replies
