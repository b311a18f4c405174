/*
 * Drops highlight changes: the empty override does not call the base setter.
 */
#include "uikit/controls/KRVOpproveButton.h"

void KRVOpproveButton::setHighlighted(bool)
{
}
