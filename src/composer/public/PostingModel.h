#pragma once

#include "gfx/Image.h"
#include "ui/ImageView.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A picture block of the long-post composer, with its upload state and its row size.
class PostingModel {
public:
    // What ImageID holds from the moment an upload starts until it ends with a tag.
    static constexpr const char* kUploadingMarker = "imgeId";

    const gfx::Image& postImage() const { return postImage_; }
    // Also sizes the row: the picture shown at the screen width less 15 points on either side.
    void setPostImage(gfx::Image image);

    // For a picture of a post being edited: the view that loads it from the service.
    std::shared_ptr<ui::ImageView> postImagev;
    // The running upload's progress, 0 to 1; 0 when none runs.
    float UploadTime = 0;
    float cellHeight = 0;
    float cellWidth = 0;
    // Absent until an upload starts; the marker while it runs; the picture's post-text tag after.
    std::optional<std::string> ImageID;
    // The JPEG the upload sent, or the bytes a draft kept.
    std::optional<std::string> ImageData;

    // Only a tag counts: a marker left by an upload that never ended must not reach a post.
    bool isUploaded() const { return ImageID && isPictureTag(*ImageID); }
    // "[img:<id>]" naming a picture (KRCoreTextRegularMatch::pictureIdFromTag).
    static bool isPictureTag(std::string_view text);

private:
    gfx::Image postImage_;
};
