#pragma once

#include "core/net/UploadRequest.h"

#include "net/HttpResponse.h"

#include <string>

// Sends one audio file (a voice clip or a voice post's MP3) to "comm/up_audio" and hands back the
// voice tag of the stored audio, "\n[yy:<id>:<length>]\n". Blocks run on the main loop.
class UploadAudio {
public:
    using Progress = UploadRequest::Progress;
    // Exactly one is set: the tag, or the error (a transport failure, a reply that refused the clip,
    // or one that names no usable id).
    using Completed = UploadRequest::Completed;

    static void uploadWithFilePath(const std::string& path, Progress progress, Completed completed);
    static void uploadWithFilePath(const std::string& path, Completed completed);
    // kept-uncalled: the upload with neither block, one of the three forms; every caller wants the tag
    static void uploadWithFilePath(const std::string& path);

    // What the completion gets for a finished request.
    using Outcome = UploadRequest::Outcome;
    static Outcome readReply(const net::HttpResponse& response);
};
