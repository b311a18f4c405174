#pragma once

#include <optional>
#include <string>

// A text block of the long-post composer.
struct PostContentsModel {
    // Absent or empty for an empty block.
    std::optional<std::string> postContents;
};
