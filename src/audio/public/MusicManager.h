#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// One track of the music list: the FM post it plays.
class MusicInfo {
public:
    std::string name;
    std::string singer;
    std::string postId;
    std::string readNum;
    std::string picUrl;
    std::string mp3Url;
    double duration = 0;
};

// The one music list of the process and the track it is at. The music screens fill it; a post page
// of an FM channel follows its current track.
class MusicManager {
public:
    static MusicManager& shareManager();

    long currentIndex = 0;
    // The track at `index`; null outside the list.
    std::shared_ptr<MusicInfo> modelAtModel(long index) const;
    size_t countOfModels() const { return models_.size(); }
    void setModels(std::vector<std::shared_ptr<MusicInfo>> models) { models_ = std::move(models); }

private:
    std::vector<std::shared_ptr<MusicInfo>> models_;
};
