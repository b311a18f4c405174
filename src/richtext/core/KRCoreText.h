#pragma once

#include "gfx/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KRSuperPV;

// One element of a split post, reply or message text. A page, the sizing and the views share the
// same element objects: they write `rect`, `state` and `kindData` into them, so a page that keeps its
// array keeps loaded link cards and their heights across redraws.
class KRCoreText {
public:
    // The characters exactly as in the source text; for a tag the whole tag with its brackets.
    std::string string;
    // KRCoreTextRegularMatch::Kind: 0 text, 1 picture, 2 voice clip, 3 community-site link, 4 file.
    int32_t kind = 0;
    // Position in its array, counted over text and tag elements alike.
    int32_t tag = 0;
    // A link element's resolved link once it has loaded.
    std::shared_ptr<KRSuperPV> kindData;
    // A link element's load state: 0 not requested, 1 request sent, 2 picture card, 3 web card.
    int32_t state = 0;
    // File elements, filled by the page from the post's file information.
    std::string fileName;
    std::string fileType;
    std::string fileMD5;
    std::string fileSize;
    // The element's frame in its view.
    gfx::Rect rect;
    // A picture whose stored size was missing or partial: sized as a stamp until its picture arrives,
    // then by the picture's own size.
    bool sizeFromPicture = false;
};

using KRCoreTextArray = std::vector<std::shared_ptr<KRCoreText>>;
