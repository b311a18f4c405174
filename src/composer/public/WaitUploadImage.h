#pragma once

#include "gfx/Image.h"

#include <optional>
#include <string>

// One picture picked for a post, waiting for its upload: the small picture shows in the composer's
// strip, the full one is what gets uploaded. A plain record.
class WaitUploadImage {
public:
    gfx::Image smallImage;
    gfx::Image fullImage;
    // The picture's post-text tag once uploaded; none before.
    std::optional<std::string> imageId;
    bool isUploadSuccess = false;
};
