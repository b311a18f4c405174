/*
 * Keeps the wizard's one parameter dictionary and the stateless rules around it: checks of names
 * and labels, the split of income, the requests and the reading of their replies. A check returns
 * the text to show, or nullopt to go on. The request types only describe a call from their fields
 * and send nothing themselves.
 */
#include "channeladmin/create/ChannelCreation.h"

#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"

#include "base/Singleton.h"
#include "base/Utf16.h"

#include <algorithm>
#include <cmath>

namespace channelCreationParams {

namespace {

struct Params {
    base::Json dictionary = base::Json::object();
};

} // namespace

base::Json& current()
{
    return base::Singleton<Params>::instance().dictionary;
}

void startNew()
{
    // Assigns into the same object, so a reference taken from current() earlier now sees the empty
    // dictionary.
    current() = base::Json::object();
}

} // namespace channelCreationParams

namespace channelcreation {

std::string certificationName(const std::string& identity)
{
    if (identity.find(kCertificationWord) != std::string::npos)
        return identity;
    return kCertificationWord + identity;
}

std::optional<std::string> nameRefusal(const std::string& name, bool certification)
{
    const size_t length = base::utf16Length(name);
    // The general limit is tested first: a certification name of 13 units or more gets the
    // 12-character message, one of 5 to 12 the 4-character message.
    if (length >= 13)
        return localized("名称不超过12个字");
    if (certification && length >= 5)
        return localized("名称不超过4个字");
    return std::nullopt;
}

std::optional<std::string> labelRefusal(const std::string& label, bool swatchChosen)
{
    const size_t length = base::utf16Length(label);
    if (length == 0 || length > 4)
        return localized("请输入4字以内的认证名称");
    if (!swatchChosen)
        return localized("请选择标签颜色");
    return std::nullopt;
}

Division division(double value, int total)
{
    // Clamping would not remove a NaN, and converting one to int is undefined.
    if (std::isnan(value))
        value = 0;
    // Rounded as "%.0lf" rounds, then kept on the track, so the two shares always make the total.
    const double rounded = std::nearbyint(std::clamp(value, 0.0, static_cast<double>(total)));
    const int app = static_cast<int>(rounded);
    // Only one share is rounded. With a total of 80, 34.6 gives 35 and 45, and 95 gives 80 and 0.
    // In the default rounding mode a tie goes to the even number: 12.5 gives 12.
    return {app, total - app};
}

std::string rates(int share)
{
    return std::to_string(share) + "%";
}

std::string labelColor(const std::string& colorStr)
{
    return "#" + colorStr;
}

CreateVerdict createVerdict(const ActionResult<ActionNone>& result)
{
    if (result.isDone())
        return {true, {}, {}};
    // Only a refusal with a real text shows its reason; the literal text "null" counts as none.
    // Every other outcome that isn't done gets the network message.
    if (result.outcome() == ActionOutcome::Refused && !result.message().empty() && result.message() != "null")
        return {false, localized("原因") + ":" + result.message(), localized("创建频道失败")};
    return {false, localized("网络繁忙"), localized("提示")};
}

ActionCall FetchCreateKindLimit::call() const
{
    return {ApiUrl::getCreatChannelKindlimitStr(), {{"k_status", kStatus}}};
}

ActionCall CreateChannel::call() const
{
    return {"", fields, ApiUrl::v1BaseWithAction(ApiUrl::createNewPindaoUrlStr())};
}

ActionCall ApplyForChannel::call() const
{
    return {ApiUrl::createNewPindaoUrlStr(), fields};
}

ActionCall EditChannel::call() const
{
    return {ApiUrl::editPindaoUrlStr(), fields};
}

std::string replyText(const ActionResult<ActionNone>& result)
{
    // A Failed outcome gives no text, whatever message the result holds.
    return result.outcome() == ActionOutcome::Failed ? std::string() : result.message();
}

} // namespace channelcreation
