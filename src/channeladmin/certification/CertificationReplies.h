#pragma once

#include "channeladmin/public/afficheModel.h"
#include "models/certification/KRVAuthPindaoListModel.h"
#include "models/certification/applyModel.h"

#include "base/Json.h"
#include "net/HttpClient.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// How a certification list is asked and its reply reads. The service answers these lists whatever its
// "ret" says; a reply without "ret" is no list at all and its "msg" is shown.
namespace certification {

// Posts `parameters` as a form to the API's `action`: `reply` gets every parsed reply, `failure` a
// failed transfer.
net::HttpTask askList(const std::string& action, const base::Json& parameters,
    std::function<void(const base::Json& reply)> reply, std::function<void()> failure);

enum class ListVerdict {
    // "ret" non-zero: the list replaces the rows.
    Taken,
    // "ret" 0: the rows shown stay.
    Kept,
    // No "ret": the reply's "msg" goes to an alert.
    Unanswered,
};
ListVerdict judgeList(const base::Json& reply);
// The reply's "msg" as text ("" when none).
std::string replyMessage(const base::Json& reply);

std::vector<afficheModel> noticesOf(const base::Json& reply);
std::vector<std::shared_ptr<applyModel>> applicationsOf(const base::Json& reply);
std::vector<KRVAuthPindaoListModel> channelsOf(const base::Json& reply);

// A post id as the whole integer it names ("" for none), so ids past 2^31 survive.
std::string postIdText(const base::Json& postId);

// The page's title for the channel name it was given.
std::string titleFor(const std::string& channelName);

// Whether `application` was made by member `uid` ("" for a visitor, who made none).
bool isOwnApplication(const applyModel& application, const std::string& uid);

// What the main button of an ordinary member says about the applications held. Only member `uid`'s
// own applications count: another member's pending one says nothing about this member's.
enum class ApplyState {
    // Nothing stops an application (none of the member's held, or only refused ones).
    MayApply,
    UnderReview,
    Granted,
};
// The first own application granted or under review decides; refused ones are passed over.
ApplyState applyState(const std::vector<std::shared_ptr<applyModel>>& applications, const std::string& uid);
// The button's colour: grey once the first decisive own application is granted or under review,
// orange when it is refused or the member holds none; `current` when no own application decides.
enum class ButtonTint { Orange, Grey, Unchanged };
ButtonTint buttonTint(const std::vector<std::shared_ptr<applyModel>>& applications, const std::string& uid);

} // namespace certification
