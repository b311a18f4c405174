/*
 * Makes setHighlighted do nothing, so highlight requests have no effect here.
 */
#include "uikit/KRVOpproveButton.h"

void KRVOpproveButton::setHighlighted(bool)
{
}
