#include "discover/public/FirstLoadTasks.h"

#include "messaging/public/UserNewsPoll.h"

#include "core/app/AppSettingActions.h"
#include "core/app/DeviceActions.h"
#include "core/app/WebLogin.h"
#include "core/store/PostLockedSQL.h"

#include "base/Singleton.h"
#include "net/RequestScope.h"

namespace discover {

namespace {

// The process's one record of the work having run, and the category request it keeps alive.
struct FirstLoad {
    bool done = false;
    net::RequestScope scope;
};

} // namespace

void runFirstLoadTasksOnce()
{
    FirstLoad& state = base::Singleton<FirstLoad>::instance();
    if (state.done)
        return;
    state.done = true;
    messaging::startUserNewsPollOnce();
    deviceactions::requestIdentity();
    PostLockedSQL().removeCacher();
    state.scope.add(appsettingactions::requestPindaoKinds());
    WebLogin::updateAllowLoginWithWeb();
}

} // namespace discover
