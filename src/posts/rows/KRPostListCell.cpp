/*
 * Gives a fixed row height of 44, whatever the post holds.
 */
#include "posts/public/KRPostListCell.h"

float KRPostListCell::getCellHeightByPost(const Post&)
{
    return 44;
}
