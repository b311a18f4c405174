/*
 * Gives every row the same height of 44, whatever the post holds.
 */
#include "postpage/public/KRPostListCell.h"

float KRPostListCell::getCellHeightByPost(const Post&)
{
    return 44;
}
