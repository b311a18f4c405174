#pragma once

#include "posts/public/KRPostListButton.h"

#include "models/posts/Post.h"

#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/View.h"

#include <memory>
#include <string>

// What the post-bar cells share beyond the metrics: the band between rows and the count buttons.
namespace PostRowParts {

// The table's background shows this high between two rows.
constexpr double kRowGap = 8;

// The frame a cell keeps of the row the table gives it.
ui::Rect rowFrame(const ui::Rect& frame);
// A grey count button in the system font of 10 that takes no touches.
std::shared_ptr<KRPostListButton> makeCountButton();
// An image of the bundle, or none.
gfx::Image image(const std::string& name);
// The author as a row names them: an anonymous post's in the member's own language (the service
// names every anonymous author with its one Chinese word).
std::string authorName(const Post& post);

} // namespace PostRowParts
