/*
 * Sends requests for certification lists and turns the replies into models and decisions for a
 * page. After askList delivers a reply, judgeList tells what should happen to the rows, and
 * noticesOf, applicationsOf and channelsOf read the entries. applyState and buttonTint walk the
 * applications in list order, using isOwnApplication and statusOf, to settle the main button's
 * state and colour. The functions keep no state between calls.
 */
#include "channeladmin/certification/CertificationReplies.h"

#include "core/net/ApiUrl.h"
#include "core/net/KRVNetRequest.h"
#include "core/net/ReplyMessage.h"
#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"

namespace certification {

net::HttpTask askList(const std::string& action, const base::Json& parameters,
    std::function<void(const base::Json& reply)> reply, std::function<void()> failure)
{
    // The error's details are dropped here: the caller learns that the transfer failed, not why.
    return KRVNetRequest::postJSONWithBaseUrl(ApiUrl::v1BaseWithAction(action), "", parameters,
        std::move(reply), [failure = std::move(failure)](const net::HttpError&) { failure(); });
}

namespace {

// Gives null when "list" is missing or not an array. The pointer leads into reply, so it must not
// outlive it.
const base::Json* objectsOf(const base::Json& reply)
{
    const base::Json* list = base::find(reply, "list");
    return list && list->is_array() ? list : nullptr;
}

int statusOf(const applyModel& application)
{
    // A null status becomes -1, which matches no case below, so it cannot pass for 0, under
    // review.
    return application.auth_status.is_null() ? -1 : base::intValue(application.auth_status);
}

} // namespace

ListVerdict judgeList(const base::Json& reply)
{
    // Tested before retOf is read, so that a missing "ret" stays distinct from a "ret" of 0.
    if (!base::has(reply, "ret"))
        return ListVerdict::Unanswered;
    return retOf(reply) != 0 ? ListVerdict::Taken : ListVerdict::Kept;
}

std::string replyMessage(const base::Json& reply)
{
    return base::stringOr(reply, "msg", "");
}

std::vector<afficheModel> noticesOf(const base::Json& reply)
{
    return afficheModel::modelsWithReply(reply);
}

std::vector<std::shared_ptr<applyModel>> applicationsOf(const base::Json& reply)
{
    std::vector<std::shared_ptr<applyModel>> applications;
    // Entries that are not objects are skipped, so the result can be shorter than the list, and it
    // is empty when there is none.
    if (const base::Json* list = objectsOf(reply))
        for (const auto& item : *list)
            if (item.is_object())
                applications.push_back(applyModel::modelWithdict(item));
    return applications;
}

std::vector<KRVAuthPindaoListModel> channelsOf(const base::Json& reply)
{
    return KRVAuthPindaoListModel::modelsWithReply(reply);
}

std::string postIdText(const base::Json& postId)
{
    // Caught first because to_string below always gives digits and could not produce the empty
    // text that means no id.
    if (postId.is_null() || (postId.is_string() && postId.get_ref<const std::string&>().empty()))
        return "";
    return std::to_string(base::longLongValue(postId));
}

std::string titleFor(const std::string& channelName)
{
    if (channelName.empty())
        return localized("认证频道");
    // The name is the service's own text: it is searched for the service's word, never a translation.
    if (channelName.find(wire("认证")) != std::string::npos)
        return channelName;
    return localized("认证") + channelName;
}

bool isOwnApplication(const applyModel& application, const std::string& uid)
{
    if (uid.empty())
        return false;
    // The author's id may be text or a number, so numbers are compared in decimal form: 7 and "7"
    // both match uid "7". Text must match exactly, so "07" does not. Null and other kinds match
    // nobody.
    const base::Json& author = application.uid;
    if (author.is_string())
        return author.get_ref<const std::string&>() == uid;
    // Tested before is_number_integer, which is also true for unsigned values. In the other order
    // an id above the signed range would be read as a negative number and fail to match.
    if (author.is_number_unsigned())
        return std::to_string(author.get<unsigned long long>()) == uid;
    if (author.is_number_integer())
        return std::to_string(author.get<long long>()) == uid;
    return false;
}

// Own statuses 2, 0, 1 in that order give UnderReview: the 2 is passed over, the 0 decides, and
// the 1 is not reached.
ApplyState applyState(const std::vector<std::shared_ptr<applyModel>>& applications, const std::string& uid)
{
    for (const auto& application : applications) {
        if (!application || !isOwnApplication(*application, uid))
            continue;
        const int status = statusOf(*application);
        if (status == 1)
            return ApplyState::Granted;
        if (status == 0)
            return ApplyState::UnderReview;
    }
    return ApplyState::MayApply;
}

// A refused application, status 2, decides here, while applyState passes over it. Own statuses 2
// then 1 therefore give Orange here and Granted there.
ButtonTint buttonTint(const std::vector<std::shared_ptr<applyModel>>& applications, const std::string& uid)
{
    bool holdsOwn = false;
    for (const auto& application : applications) {
        if (!application || !isOwnApplication(*application, uid))
            continue;
        holdsOwn = true;
        const int status = statusOf(*application);
        if (status == 0 || status == 1)
            return ButtonTint::Grey;
        if (status == 2)
            return ButtonTint::Orange;
    }
    // Reached when no own application had status 0, 1 or 2. One with another status, such as -1,
    // leaves the colour alone; having none gives orange.
    return holdsOwn ? ButtonTint::Unchanged : ButtonTint::Orange;
}

} // namespace certification
