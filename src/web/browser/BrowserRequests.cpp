/*
 * Pairs an order's fields with the service address that creates it.
 */
#include "web/browser/BrowserRequests.h"

#include "core/net/ApiUrl.h"

namespace web {

ActionCall CreateShopOrder::call() const
{
    return {ApiUrl::getTransactionCreatOrderStr(), fields, ApiUrl::getQMBaseUrl()};
}

} // namespace web
