#pragma once

#include "standin/PostStore.h"
#include "standin/StandinServer.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace standin {

// Voice clips members upload, kept for the life of the stand-in.
//   "comm/up_audio"    stores the one file part (a voice clip, or a voice post's MP3 named
//                      "<uid>_FM_<time>.<length>.mp3") (refused for a session we did not issue; the client
//                      sends none, so a clip may have no owner) and answers text/html
//                      {"ret":1,"audio_id":<new id>,"xlen":<the number between the file name's last
//                      two dots>}
//   "sns/get_audio_k"  serves a stored clip by "id"; other ids are left to the sample's music.
class SampleAudioStore {
public:
    static constexpr size_t kMaxClipBytes = 8 * 1024 * 1024;
    // A voice post's MP3 may run to half an hour.
    static constexpr size_t kMaxMp3Bytes = 64 * 1024 * 1024;

    std::optional<Reply> answer(const Request& request, const Viewer& viewer);

    // The length a clip's file name carries, in milliseconds; 0 when it carries none.
    static long long lengthInName(const std::string& fileName);

private:
    struct Clip {
        std::string bytes;
        std::string fileName;
        std::string uid;
    };
    std::mutex mutex_;
    std::map<long long, Clip> clips_;
    // Beyond 32 bits, so clients that keep ids in an int show their fault.
    long long nextId_ = 5'000'000'001;
};

} // namespace standin
