#pragma once

#include "models/posts/Post.h"

#include "gfx/Color.h"
#include "gfx/Font.h"

#include <string>

// What the post rows share when they size and colour a post: row heights come from the screen width
// and the post alone, so a list can ask before any cell exists.
namespace PostCellMetrics {

// The main screen's width as the rows compute with it (32-bit).
float screenWidth();

// The post's title trimmed of white space and line breaks; empty when it has none.
std::string trimmedTitle(const Post& post);

// The height of `text` in `font`, word-wrapped within `width` and `maxHeight`, at most `maxLines`
// line heights of the font (0: no cap); 0 for empty text. A huge text is cut first to what `maxLines`
// lines could show (gfx::shownForLines), as a label of those lines or of that character limit cuts it.
float textHeight(
    const std::string& text, const gfx::Font& font, double width, double maxHeight, int maxLines);

// Title colours of a read and an unread post.
gfx::Color readTitleColor();
gfx::Color unreadTitleColor();

} // namespace PostCellMetrics
