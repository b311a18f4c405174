/*
 * Builds the client's server addresses from the bundle's settings. service() looks up one entry,
 * serviceUrl() puts the scheme before it, and the named bases add a slash or, for the API, the app
 * id. actionAddress() joins the API base, an action path and the key into a query that the image
 * and audio builders extend with further parameters. Nothing is cached, so setServiceHost() takes
 * effect by rewriting the bundle, and should run before addresses are built, since texts already
 * handed out keep the old host.
 */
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
    // The query is already open here, so callers append more parameters with "&". The action is
    // inserted as given, without encoding.
    return ApiUrl::baseUrlStr() + "?action=" + action + "&secret_key=" + secretKey();
}

// "127.0.0.1:8790/wallet" → "<hostPort>/wallet"; an address without a port is returned unchanged.
std::string pointAt(const std::string& address, const std::string& hostPort)
{
    std::string::size_type start = address.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    std::string::size_type slash = address.find('/', start);
    std::string authority
        = address.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (authority.find(':') == std::string::npos)
        return address;
    return address.substr(0, start) + hostPort + (slash == std::string::npos ? "" : address.substr(slash));
}

} // namespace

void ApiUrl::setServiceHost(const std::string& hostPort)
{
    auto& bundle = base::Bundle::main();
    // This is a local copy: the changed entries take effect only once setInfoValue() stores the
    // whole object back. Entries that are not texts stay untouched.
    base::Json services = bundle.infoValue("VelmoraServices");
    if (services.is_object()) {
        for (auto& [key, value] : services.items()) {
            if (value.is_string())
                value = pointAt(value.get<std::string>(), hostPort);
        }
        bundle.setInfoValue("VelmoraServices", std::move(services));
    }
    // The agreement, download and management pages live on the community site, so they move with
    // the services.
    for (const char* key : {"userPrivacy_url", "down_url", "management_url"})
        if (const base::Json page = bundle.infoValue(key); page.is_string())
            bundle.setInfoValue(key, pointAt(page.get<std::string>(), hostPort));
}

std::vector<std::string> ApiUrl::secretKeys()
{
    // A new request or reply field that carries a secret needs its name added here. The map
    // service's "key" parameter is covered by the entry of that name.
    return {"s_id", "session_id", "secret_key", "pwd", "new_pwd", "old_pwd", "password", "key", "data",
        "token", "vl_token", "safe_md5", "sign", "secret", "appSecret", "private_key", "sms_code", "code",
        "ak", "s_secret_key"};
}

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
    // "tolvex_12" gives "12". The prefix is cut by length without being compared, and a text of 7
    // characters or fewer gives an empty app id.
    std::string appId
        = kind.size() > kAppKindPrefixLength ? kind.substr(kAppKindPrefixLength) : std::string();
    return serviceUrl("api_host") + "/" + appId;
}

std::string ApiUrl::getQMBaseUrl()
{
    return serviceUrl("wallet_host") + "/";
}

std::string ApiUrl::getShopOrderPage()
{
    return serviceUrl("shop_host") + "/shop_service/shop/myOrder.jsp";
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

uint16_t ApiUrl::chatPort()
{
    constexpr uint16_t kChatPort = 7397;
    const base::Json services = base::Bundle::main().infoValue("VelmoraServices");
    // The pointer leads into services, which must therefore stay alive until the value has been
    // read.
    const base::Json* port = base::find(services, "chat_port");
    int value = port ? base::intValue(*port) : 0;
    // The range is checked before narrowing, because 65536 would otherwise wrap to 0. Values such
    // as 0, -1 or 70000 fall back to the default port.
    return value > 0 && value <= 65535 ? static_cast<uint16_t>(value) : kChatPort;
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
    // The height is twice the width, so a width of 300 asks for 300 by 600.
    return getImageUrlStrFromID(imageId, width, 2 * width, 2);
}

std::string ApiUrl::getImageUrlStrFromID(int64_t imageId)
{
    return getImageUrlStrFromID(imageId, 2000, 2000, 2);
}

std::string ApiUrl::getNetAudioById(const std::string& audioId)
{
    // The id is free text, unlike the numeric image ids, and is encoded so that a "&" or "=" in it
    // cannot split the query.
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
    // The array order is the meaning of the index: 1 gives "sns/net_friends", while -1 and 4 give
    // an empty text.
    return index >= 0 && index < 4 ? kPaths[index] : "";
}

std::string ApiUrl::myFeedsUrlStr(long index)
{
    static const char* const kPaths[]
        = {"c/user_feeds_all_me_sec", "c/user_friend_feeds_sec", "c/user_feeds_sec", "c/user_feeds_me"};
    return index >= 0 && index < 4 ? kPaths[index] : "";
}
