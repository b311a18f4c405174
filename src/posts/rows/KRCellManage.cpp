/*
 * Passes the post on to KRTiebaPostCell for its height, ignoring the style.
 */
#include "posts/rows/KRCellManage.h"

#include "posts/public/KRTiebaPostCell.h"

float KRCellManage::cellHightWithPost(const Post& post, long /*vcStyle*/)
{
    return KRTiebaPostCell::getCellHeightByPost(post);
}
