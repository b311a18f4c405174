/*
 * Reads music entries out of JSON records and finds the entry to play in the shared list. Two
 * readers build a MusicInfo: one from a plain music record, the other from a post, whose clip may
 * sit in a voice tag of its text or in fields beside it. MusicManager keeps the entries in
 * models_; its index methods look them up, step to the nearest one with a clip or draw one at
 * random. No entry is reported as null by the lookups and as -1 by the searches, so callers must
 * check before they use the result.
 */
#include "audio/public/MusicManager.h"

#include "core/net/ApiUrl.h"
#include "richtext/core/KRCoreTextRegularMatch.h"

#include "base/JsonValue.h"
#include "base/Singleton.h"
#include "base/WholeNumber.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {

// A day: no voice clip a post carries lasts longer.
constexpr long long kLongestClipMilliseconds = 24LL * 60 * 60 * 1000;

std::string textOf(const base::Json& record, std::string_view key)
{
    return base::has(record, key) ? base::stringValue(record, key) : std::string();
}

} // namespace

// The length is stored as text and converted at each call. fromPostRecord takes a result of 0 or
// less as no known length.
long long MusicInfo::durationMilliseconds() const
{
    return base::longLongValue(base::Json(duration));
}

std::shared_ptr<MusicInfo> MusicInfo::musicInfoWithDictionary(const base::Json& record)
{
    if (!record.is_object())
        return nullptr;
    auto info = std::make_shared<MusicInfo>();
    if (base::has(record, "id"))
        info->identifier = base::longLongValue(record, "id");
    info->name = textOf(record, "name");
    info->mp3Url = textOf(record, "mp3Url");
    info->picUrl = textOf(record, "picUrl");
    // The sized addresses are built only on a real one; otherwise they would be a bare query that
    // no longer looks empty.
    if (!info->picUrl.empty()) {
        info->thumbUrl = info->picUrl + "?param=120y120";
        info->coverUrl = info->picUrl + "?param=640y640";
    }
    info->blurPicUrl = textOf(record, "blurPicUrl");
    info->lyric = textOf(record, "lyric");
    info->album = textOf(record, "album");
    info->singer = textOf(record, "singer");
    info->duration = textOf(record, "duration");
    info->artists = textOf(record, "artists_name");
    return info;
}

std::shared_ptr<MusicInfo> MusicInfo::fromPostRecord(const base::Json& record)
{
    if (!record.is_object())
        return nullptr;
    auto info = std::make_shared<MusicInfo>();
    if (auto elements = KRCoreTextRegularMatch::arrayFromString(base::find(record, "content_simple"))) {
        // Every voice tag overwrites the one before: the last one plays.
        for (const auto& element : *elements) {
            if (!element || element->kind != KRCoreTextRegularMatch::Voice)
                continue;
            const std::string& tag = element->string;
            // The id lies between the first two colons and the length after the last one:
            // "x:12:4500" gives id "12" and length "4500", and so does "x:12:y:4500". A tag with
            // fewer than two colons is skipped.
            const size_t first = tag.find(':');
            const size_t second = first == std::string::npos ? std::string::npos : tag.find(':', first + 1);
            const size_t last = tag.rfind(':');
            if (second == std::string::npos)
                continue;
            info->mp3Url = ApiUrl::getNetFMAudioById(tag.substr(first + 1, second - first - 1));
            info->duration = tag.substr(last + 1);
        }
    }
    // A clip kept beside the text ("xkind" "audio", "xid", "xlen") stands in for a missing tag.
    if (base::stringValue(record, "xkind") == "audio") {
        // The fields only fill gaps: an address or a positive length from a tag stays. A tag with
        // an id but a length of 0, beside an "xlen" of 4500, ends up with 4500.
        const long long xid = base::longLongValue(record, "xid");
        // A length only for a clip there is to play, and only a whole, sane one: anything else shows
        // no length rather than a made-up one.
        const std::optional<long long> xlen = base::wholeNumber(base::find(record, "xlen"));
        if (info->mp3Url.empty() && xid >= 1)
            info->mp3Url = ApiUrl::getNetFMAudioById(std::to_string(xid));
        if (!info->mp3Url.empty() && info->durationMilliseconds() <= 0 && xlen && *xlen >= 1
            && *xlen <= kLongestClipMilliseconds)
            info->duration = std::to_string(*xlen);
    }
    info->readNum = textOf(record, "read_num");
    // Only the first picture is used, and only if it is a string or a number, as its id is read as
    // a whole number.
    if (const base::Json* pictures = base::find(record, "img_list"); pictures && pictures->is_array()
        && !pictures->empty() && (pictures->front().is_string() || pictures->front().is_number()))
        info->picUrl = ApiUrl::getImageUrlStrFromID(base::longLongValue(pictures->front()));
    info->name = textOf(record, "subject");
    info->singer = textOf(record, "user_name");
    info->postId = textOf(record, "post_id");
    return info;
}

MusicManager& MusicManager::shareManager()
{
    return base::Singleton<MusicManager>::instance();
}

std::shared_ptr<MusicInfo> MusicManager::modelAtModel(long index)
{
    // The index is stored even when it is outside the list, clamped to what 32 bits hold. The
    // lookup below uses the unclamped value, so a huge index cannot land on an entry by being cut
    // down.
    currentIndex = static_cast<int32_t>(
        std::clamp<long>(index, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    return CorrespondingModelAtIndex(index);
}

// Looks up without moving currentIndex, unlike modelAtModel.
std::shared_ptr<MusicInfo> MusicManager::CorrespondingModelAtIndex(long index) const
{
    if (index < 0 || index >= countOfModels())
        return nullptr;
    return models_[static_cast<size_t>(index)];
}

// Walks round the list from the neighbour of "from" and tries each place at most once. A start of
// -1 with a step forward begins at entry 0.
long MusicManager::playableIndex(long from, long step) const
{
    const long count = countOfModels();
    if (count == 0)
        return -1;
    step = step < 0 ? -1 : 1;
    long index = std::clamp<long>(from, -1, count);
    for (long tried = 0; tried < count; ++tried) {
        // The remainder of a negative number is negative or zero in C++, hence the added count.
        // With 4 entries, a step back from 0 gives (-1 + 4) % 4 = 3, and a step on from 3 gives 0.
        index = ((index + step) % count + count) % count;
        if (models_[static_cast<size_t>(index)] && models_[static_cast<size_t>(index)]->hasClip())
            return index;
    }
    return -1;
}

// Gathers the playable indices first, so one draw is enough: with clips at 0, 2 and 5, a draw of 7
// takes 7 % 3 = 1 and returns 2. The entry now playing can be drawn again. The empty case is
// settled before the remainder, which would divide by zero.
long MusicManager::randomPlayableIndex() const
{
    std::vector<long> playable;
    for (long i = 0; i < countOfModels(); ++i)
        if (models_[static_cast<size_t>(i)] && models_[static_cast<size_t>(i)]->hasClip())
            playable.push_back(i);
    return playable.empty() ? -1 : playable[static_cast<size_t>(std::rand()) % playable.size()];
}
