#pragma once

#include "net/HttpResponse.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Sends one audio file (a voice clip or a voice post's MP3) to "comm/up_audio" and hands back the
// voice tag of the stored audio, "\n[yy:<id>:<length>]\n". Blocks run on the main loop.
class UploadAudio {
public:
    using Progress = std::function<void(int64_t bytesWritten, int64_t totalWritten, int64_t totalExpected)>;
    // Exactly one is set: the tag, or the error (a transport failure, or a reply that refused the
    // clip).
    using Completed = std::function<void(
        const std::optional<std::string>& tag, const std::optional<net::HttpError>& error)>;

    static void uploadWithFilePath(const std::string& path, Progress progress, Completed completed);
    static void uploadWithFilePath(const std::string& path, Completed completed);
    static void uploadWithFilePath(const std::string& path);

    // What the completion gets for a finished request.
    struct Outcome {
        std::optional<std::string> tag;
        std::optional<net::HttpError> error;
    };
    static Outcome readReply(const net::HttpResponse& response);
};
