#pragma once

#include "core/net/UploadRequest.h"

#include "gfx/Image.h"
#include "net/HttpResponse.h"

#include <functional>
#include <string>

// Uploads one picture (JPEG at quality 0.5) to "comm/comm_up_img" and hands back the post-text tag
// of the new image, "[img:<id>]" (an id as UploadRequest::tagId takes it). Blocks run on the main
// loop; the request starts at once and nothing can cancel it.
class UploadImage {
public:
    // Bytes just sent, total sent, total expected.
    using Progress = UploadRequest::Progress;
    // The tag and no error, or no tag and the error: a transport failure, a reply that refused the
    // picture (its "msg" is the error's message), or one that names no usable id.
    using Completed = UploadRequest::Completed;

    static constexpr double kJpegQuality = 0.5;

    // What callers may vary of the one request.
    struct Options {
        // The file part's type.
        std::string partContentType = "image/jpg";
        // Receives the JPEG bytes before they are sent.
        std::function<void(const std::string& jpeg)> imageData;
        Progress progress;
    };

    static void uploadWithImage(const gfx::Image& image, Options options, Completed completed);
    static void uploadWithImage(const gfx::Image& image, Progress progress, Completed completed);
    static void uploadWithImage(const gfx::Image& image, Completed completed);
    // kept-uncalled: the upload with neither block, one of the set; every caller wants the tag
    static void uploadWithImage(const gfx::Image& image);

    // What the completion gets for a finished request.
    using Outcome = UploadRequest::Outcome;
    static Outcome readReply(const net::HttpResponse& response);
};
