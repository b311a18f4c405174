/*
 * Defines the followed page's two row-loading steps with empty bodies.
 */
#include "channels/HNPFollowViewController.h"

#include "account/public/HNPNoLoginView.h"
#include "channels/HNPNoFollowView.h"

void HNPFollowViewController::loadLoaclData()
{
}

void HNPFollowViewController::requestData()
{
}
