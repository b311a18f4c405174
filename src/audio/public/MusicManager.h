#pragma once

#include "base/Json.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One entry of the music list: a music post (a post whose text carries an MP3 voice tag), or a track
// described by a JSON record. Texts are empty when the record did not give them.
class MusicInfo {
public:
    std::optional<long long> identifier;
    std::string name;
    // The stream address; once the streamer has opened the entry, the address it really played.
    std::string mp3Url;
    std::string thumbUrl;
    std::string coverUrl;
    std::string picUrl;
    std::string blurPicUrl;
    std::string lyric;
    std::string album;
    std::string singer;
    // As the record gave it: from a voice tag, the length in milliseconds followed by the tag's
    // closing bracket ("4567]"). Readers take its leading number.
    std::string duration;
    std::string artists;
    std::string postId;
    std::string readNum;

    // The leading number of `duration`; 0 without one.
    long long durationMilliseconds() const;
    // Whether there is anything to play: a post of a music channel may come without a clip.
    bool hasClip() const { return !mp3Url.empty(); }

    // A track from a JSON record ("id", "name", "mp3Url", "picUrl", "blurPicUrl", "lyric", "album",
    // "singer", "duration", "artists_name"); null for anything but an object.
    // kept-uncalled: the track's own factory; the lists make theirs from post records
    static std::shared_ptr<MusicInfo> musicInfoWithDictionary(const base::Json& record);
    // An entry from a post record of a channel's post list: the last voice tag of "content_simple"
    // gives the stream address and the length (without one, the clip fields "xid" and "xlen" of an
    // "audio" record), the first of "img_list" the cover.
    static std::shared_ptr<MusicInfo> fromPostRecord(const base::Json& record);
};

// The one music list of the process: the play queue, its current position and its play order. The
// music channel page loads it page by page; the post lists that open a music post append to it.
class MusicManager {
public:
    static MusicManager& shareManager();

    // Index of the entry last made current by modelAtModel.
    int32_t currentIndex = 0;
    // 0 in list order, 1 random; the end-of-track steps treat 2 and 3 like 0.
    int32_t playingStatus = 0;
    // The channel whose post list was loaded last (the "id" of that request).
    const std::string& Kind() const { return kind_; }
    void setKind(std::string kind) { kind_ = std::move(kind); }

    void AddMusicInfo(std::shared_ptr<MusicInfo> info) { models_.push_back(std::move(info)); }
    void removeAllObjects() { models_.clear(); }
    long countOfModels() const { return static_cast<long>(models_.size()); }
    // Makes `index` current (whether or not it is in the list) and returns the entry there; null
    // outside the list.
    std::shared_ptr<MusicInfo> modelAtModel(long index);
    // The entry at `index` without moving the current index; null outside the list.
    std::shared_ptr<MusicInfo> CorrespondingModelAtIndex(long index) const;
    // The first entry with a clip after `from` going by `step` (1 on, -1 back), round the list's end;
    // -1 when no entry has one. Entries without a clip are stepped over.
    long playableIndex(long from, long step) const;
    // An entry with a clip picked at random (for the random order); -1 when none has one.
    long randomPlayableIndex() const;
    const std::vector<std::shared_ptr<MusicInfo>>& dataArray() const { return models_; }
    void setModels(std::vector<std::shared_ptr<MusicInfo>> models) { models_ = std::move(models); }

private:
    std::vector<std::shared_ptr<MusicInfo>> models_;
    std::string kind_;
};
