/*
 * Keeps the one handler table that features and router share.
 */
#include "web/LinkHandlers.h"

#include "base/Singleton.h"

namespace web {

LinkHandlers& LinkHandlers::shared()
{
    return base::Singleton<LinkHandlers>::instance();
}

} // namespace web
