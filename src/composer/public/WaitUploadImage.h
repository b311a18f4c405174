#pragma once

#include "gfx/Image.h"
#include "ui/Button.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One picture picked for a post or reply, waiting for its upload: the small picture shows in the
// grid, the full one is what gets uploaded. A plain record, shared between the grid that shows it and
// the upload that marks it, so a completion never touches another picture.
class WaitUploadImage {
public:
    // The button showing the picture in its grid (set by the grid).
    std::weak_ptr<ui::Button> imageBtn;
    gfx::Image smallImage;
    gfx::Image fullImage;
    // The picture's post-text tag, "[img:<id>]", once uploaded; none before.
    std::optional<std::string> imageId;
    bool isUploadSuccess = false;
};

// The pictures of one grid, in the order they were added. The grid and its owner hold the same list.
using WaitUploadImageList = std::vector<std::shared_ptr<WaitUploadImage>>;

// The voice clip of a post or reply, waiting for its upload.
class WaitUploadAudio {
public:
    // The recorded clip's file; empty: no clip.
    std::string filePath;
    // The clip's voice tag once uploaded.
    std::string audioId;
    bool isUploadSuccess = false;
};
