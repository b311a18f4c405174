#pragma once

#include "models/posts/Post.h"

// The post-bar row height for any list style.
class KRCellManage {
public:
    // kept-uncalled
    static float cellHightWithPost(const Post& post, long vcStyle);
};
