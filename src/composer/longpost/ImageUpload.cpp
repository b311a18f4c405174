/*
 * Packs the JPEG type, data callback and progress callback of one picture into upload options,
 * then passes them to UploadImage with the completion.
 */
#include "composer/longpost/ImageUpload.h"

void ImageUpload::uploadWithImage(const gfx::Image& image, ImageDataBlock imageData,
    UploadImage::Progress progress, UploadImage::Completed completed)
{
    UploadImage::Options options;
    options.partContentType = "image/jpeg";
    options.imageData = std::move(imageData);
    options.progress = std::move(progress);
    UploadImage::uploadWithImage(image, std::move(options), std::move(completed));
}
