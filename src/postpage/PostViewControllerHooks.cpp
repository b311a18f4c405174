#include "postpage/PostViewController.h"

#include "uikit/controls/KrvUserPm.h"

#include "base/JsonValue.h"
#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "core/util/BrintUtil.h"

#include <string>
#include <vector>

// The member's permission, and operations the post page names for work still to come (each does
// nothing yet).

void PostViewController::requstUserPm()
{
    const std::string uid = BrintUtil::getUdidStr();
    requestScope().add(
        NetRequest().urlStr(ApiUrl::getUserPm(), base::Json{{"uid", uid}}, [uid](const base::Json& reply) {
            // A failure keeps what the slot held; an answer for a member who has since left is dropped.
            if (!reply.is_object() || !base::has(reply, "ret") || base::intValue(reply, "ret") == 0
                || BrintUtil::getUdidStr() != uid)
                return;
            sharedUserPm() = std::make_shared<KrvUserPm>(KrvUserPm::fromJson(reply));
        }));
}

void PostViewController::managerBtnClicked()
{
}
