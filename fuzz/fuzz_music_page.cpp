// Any bytes as a page of a music channel's post list: the entries the music list makes of it (a
// pull-down and a next page), each entry's length text, and index look-ups inside and outside the list;
// each list item also as a track record; the whole also as a music post's "lbbs/post_info2" reply,
// the entry its bar would hold and the times it would show.
#include "audio/public/FMCollectionCell.h"
#include "audio/public/MusicManager.h"
#include "audio/public/TopicMusicPlayerView.h"

#include "FuzzQuiet.h"

#include "base/Json.h"
#include "base/JsonValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz_music_page {

namespace {

volatile size_t sink;

void checkEntries(MusicManager& music, long expected)
{
    if (music.countOfModels() != expected)
        __builtin_trap();
    for (long index = 0; index < music.countOfModels(); ++index) {
        auto entry = music.CorrespondingModelAtIndex(index);
        if (!entry)
            __builtin_trap();
        // A stream address is only ever the service's own MP3 address.
        if (!entry->mp3Url.empty() && entry->mp3Url.find("k=mp3") == std::string::npos)
            __builtin_trap();
        sink = sink + musicTimeWithInterval(entry->durationMilliseconds()).size();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto reply = base::parseJson(bytes);
    if (!reply)
        return 0;
    MusicManager& music = MusicManager::shareManager();
    music.removeAllObjects();

    // As the music list's page loader fills it: an entry per post record of "list", twice over.
    long first = 0;
    const base::Json* list = base::find(*reply, "list");
    for (int pass = 0; pass < 2 && list && list->is_array(); ++pass)
        for (const auto& record : *list)
            if (auto info = MusicInfo::fromPostRecord(record)) {
                music.AddMusicInfo(std::move(info));
                first += pass == 0 ? 1 : 0;
            }
    const long second = music.countOfModels();
    checkEntries(music, second);
    if (second != 2 * first)
        __builtin_trap();

    const long index = size > 0 ? static_cast<long>(static_cast<int8_t>(data[0])) : 0;
    auto entry = music.modelAtModel(index);
    if (music.currentIndex != index || (entry != nullptr) != (index >= 0 && index < second))
        __builtin_trap();

    if (list && list->is_array())
        for (const auto& record : *list)
            if (auto track = MusicInfo::musicInfoWithDictionary(record))
                sink = sink + track->coverUrl.size()
                    + musicTimeWithInterval(track->durationMilliseconds()).size();
    music.removeAllObjects();

    if (auto bar = MusicInfo::fromPostRecord(*reply)) {
        if (!bar->mp3Url.empty() && bar->mp3Url.find("k=mp3") == std::string::npos)
            __builtin_trap();
        const auto milliseconds = static_cast<float>(bar->durationMilliseconds());
        sink = sink + TopicMusicPlayerView::timeWithInterval(milliseconds).size()
            + TopicMusicPlayerView::timeWithInterval(milliseconds / 1000 * 1000).size();
    }
    return 0;
}

} // namespace fuzz_music_page
