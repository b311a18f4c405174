#pragma once

#include "models/posts/Post.h"

// The post-bar row height for any list style.
class KRCellManage {
public:
    // kept-uncalled: the height for a list style, the same for every style; the lists ask the row itself
    static float cellHightWithPost(const Post& post, long vcStyle);
};
