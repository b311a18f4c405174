/*
 * Defines the reload of the channel column with an empty body.
 */
#include "channels/KRPindaoKindView.h"

void KRPindaoKindView::reloadRightTable()
{
}
