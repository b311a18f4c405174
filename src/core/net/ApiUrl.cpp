#include "core/net/ApiUrl.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/Text.h"

namespace {

constexpr std::size_t kAppKindPrefixLength = 7;

std::string secretKey()
{
    return base::Bundle::main().infoString("secret_key");
}

std::string actionAddress(const std::string& action)
{
    return ApiUrl::baseUrlStr() + "?action=" + action + "&secret_key=" + secretKey();
}

} // namespace

std::string ApiUrl::service(std::string_view name)
{
    return base::stringOr(base::Bundle::main().infoValue("VelmoraServices"), name, "");
}

std::string ApiUrl::serviceUrl(std::string_view name)
{
    return "http://" + service(name);
}

std::string ApiUrl::baseUrlStr()
{
    std::string kind = base::Bundle::main().infoString("app_kind");
    std::string appId
        = kind.size() > kAppKindPrefixLength ? kind.substr(kAppKindPrefixLength) : std::string();
    return serviceUrl("api_host") + "/" + appId;
}

std::string ApiUrl::getQMBaseUrl()
{
    return serviceUrl("wallet_host") + "/";
}

std::string ApiUrl::getQMTestBaseUrl()
{
    return getQMBaseUrl();
}

std::string ApiUrl::getSMSBaseUrl()
{
    return serviceUrl("sms_host") + "/";
}

std::string ApiUrl::baseIMUrlStr()
{
    return serviceUrl("im_token_host") + "/";
}

std::string ApiUrl::baseURLIMStr()
{
    return service("im_api_host") + "/";
}

std::string ApiUrl::chatHost()
{
    return service("chat_host");
}

std::string ApiUrl::v1BaseWithAction(const std::string& action)
{
    return actionAddress(action);
}

std::string ApiUrl::v1UploadImage()
{
    return actionAddress(uploadImage());
}

std::string ApiUrl::v1UploadAudio()
{
    return actionAddress(uploadAudio());
}

std::string ApiUrl::getImageUrlStrFromID(int64_t imageId, int32_t width, int32_t height, int32_t watermark)
{
    return actionAddress("comm/comm_img") + "&id=" + std::to_string(imageId) + "&w=" + std::to_string(width)
        + "&h=" + std::to_string(height) + "&is_watermark=" + std::to_string(watermark);
}

std::string ApiUrl::getImageUrlStrFromID(int64_t imageId, int32_t width, int32_t height)
{
    return getImageUrlStrFromID(imageId, width, height, 2);
}

std::string ApiUrl::getImageUrlStrFromID(int64_t imageId, int32_t width)
{
    return getImageUrlStrFromID(imageId, width, 2 * width, 2);
}

std::string ApiUrl::getImageUrlStrFromID(int64_t imageId)
{
    return getImageUrlStrFromID(imageId, 2000, 2000, 2);
}

std::string ApiUrl::getNetAudioById(const std::string& audioId)
{
    return actionAddress("sns/get_audio_k") + "&id=" + base::percentEncode(audioId) + "&k=amr";
}

std::string ApiUrl::getNetFMAudioById(const std::string& audioId)
{
    return actionAddress("sns/get_audio_k") + "&id=" + base::percentEncode(audioId) + "&k=mp3";
}

std::string ApiUrl::friendListUrlStr(long index)
{
    static const char* const kPaths[]
        = {"sns/good_friends", "sns/net_friends", "sns/unkown_friends", "sns/user_msgs"};
    return index >= 0 && index < 4 ? kPaths[index] : "";
}

std::string ApiUrl::myFeedsUrlStr(long index)
{
    static const char* const kPaths[]
        = {"c/user_feeds_all_me_sec", "c/user_friend_feeds_sec", "c/user_feeds_sec", "c/user_feeds_me"};
    return index >= 0 && index < 4 ? kPaths[index] : "";
}
