#pragma once

#include "base/Json.h"

#include <optional>
#include <string>

namespace ui {
class NavigationController;
}

// What the composers do with a new-post reply.
namespace published {

// The new post's id when the reply says it was published: "ret" not 0 and a "post_id" above 0. A
// success without an id has nothing to open, so it counts as a failure.
std::optional<std::string> publishedPostId(const base::Json& reply);

// Why a publish failed: "原因:<msg>" titled "发表新话题失败" when the reply gives a reason (neither empty
// nor "null"), else "网络繁忙" titled "提示". A transport failure passes nothing.
void showPublishFailure(const base::Json& reply = {});

// Pushes the new post's page, its share view shown and the bottom bar hidden, on `navigation`, and shows
// the score toast "发帖成功" with the reply's "point" and "exp" over it.
void openPublishedPost(ui::NavigationController& navigation, const std::string& postId, const base::Json& reply);

} // namespace published
