// Replies of any JSON into the me screens: the user-info and permission replies into the me tab and
// its header, the permission and avatar replies into the profile, a page of collections, praises and
// comments received. Nothing may crash; the rules over what was read stay within their values.
#include "me/MeActions.h"
#include "me/content/MyCollectionTableVC.h"
#include "me/content/ReceivedListViewController.h"
#include "me/profile/MyProfileTableViewController.h"
#include "me/tab/MyTableViewController.h"

#include "FuzzHome.h"

#include "base/Json.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fuzz_me_replies {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::privateHome();
    auto json = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;

    auto tab = std::make_shared<MyTableViewController>();
    (void)tab->view();
    tab->handlePermissionReply(ActionRequest::read<meactions::FetchRoleChannels>(*json));
    tab->handleUserInfoReply(ActionRequest::read<meactions::FetchUserInfo>(*json));
    const int32_t authority = MyTableViewController::authorityOf(tab->user());
    if (authority != 1 && authority != -1)
        __builtin_trap();
    (void)MyTableViewController::currentExp(tab->user().expStr);
    for (long section = 0; section < 4; ++section)
        for (long row = 0; row < tab->numberOfRowsInSection(*tab->tableView(), section); ++row)
            (void)tab->cellForRowAtIndexPath(*tab->tableView(), {section, row});

    auto profile = std::make_shared<MyProfileTableViewController>();
    (void)profile->view();
    profile->handlePermissionReply(ActionRequest::read<FetchUserPm>(*json));
    profile->handleAvatarReply("1", ActionRequest::read<meactions::SetAvatar>(*json));

    auto collections = std::make_shared<MyCollectionTableVC>();
    collections->handleReplyForTesting(*json, true);
    collections->handleReplyForTesting(*json, false);

    for (auto kind :
        {ReceivedListViewController::Kind::Praises, ReceivedListViewController::Kind::Comments}) {
        auto received = std::make_shared<ReceivedListViewController>(kind);
        received->handleReplyForTesting(*json, true);
        received->handleReplyForTesting(*json, false);
    }
    return 0;
}

} // namespace fuzz_me_replies
