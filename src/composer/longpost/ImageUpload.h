#pragma once

#include "core/net/UploadImage.h"

#include "gfx/Image.h"
#include "ui/ImageView.h"

#include <functional>
#include <string>

// The picture of a composer row, which uploads with its progress shown and keeps the JPEG it sent.
// As a view it is a plain image view.
class ImageUpload : public ui::ImageView {
public:
    using ui::ImageView::ImageView;

    // The JPEG bytes that go up.
    using ImageDataBlock = std::function<void(const std::string& jpeg)>;

    // Uploads one picture as "image/jpeg"; the request starts at once and cannot be cancelled.
    static void uploadWithImage(const gfx::Image& image, ImageDataBlock imageData,
        UploadImage::Progress progress, UploadImage::Completed completed);
};
