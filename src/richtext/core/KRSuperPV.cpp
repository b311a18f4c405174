#include "richtext/core/KRSuperPV.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/Log.h"

namespace {

std::string text(const base::Json& dict, const char* key)
{
    const base::Json* value = base::find(dict, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

// "ret" counts when it is a whole number other than 0 (a number, not a text).
bool accepted(const base::Json& reply)
{
    const base::Json* ret = base::find(reply, "ret");
    if (!ret)
        return false;
    if (ret->is_number_integer() || ret->is_number_unsigned())
        return ret->get<long long>() != 0;
    if (ret->is_number_float()) {
        double value = ret->get<double>();
        return value != 0 && value == static_cast<double>(static_cast<long long>(value));
    }
    return false;
}

// The "url" of a value that is a text holding a JSON object; nullopt otherwise.
std::optional<std::string> urlOfJsonText(const base::Json* value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    base::Json inner = base::Json::parse(value->get<std::string>(), nullptr, false);
    const base::Json* url = inner.is_object() ? base::find(inner, "url") : nullptr;
    if (!url || !url->is_string())
        return std::nullopt;
    return url->get<std::string>();
}

} // namespace

base::Json KRSuperPV::parameterWithpv(
    const std::string& pv, const std::string& uid, const std::string& sid, const std::string& gps)
{
    return {{"pv", pv}, {"uid", uid}, {"s_id", sid}, {"gps", gps}};
}

std::string KRSuperPV::getTokenSuperPV(const std::string& url, const std::string& uid,
    const std::string& appKind, const std::optional<std::string>& token, const std::string& tokenMsg)
{
    std::string address = url + (string(url, "?") ? "&" : "?");
    address += "vl_uid=" + uid + "&vl_app_kind=" + appKind;
    address += token ? "&vl_token=" + *token : "&vl_token_msg=" + tokenMsg;
    return address;
}

std::optional<base::Json> KRSuperPV::routerAnswer(const base::Json& reply, const std::string& uid)
{
    if (!reply.is_object() || !accepted(reply))
        return std::nullopt;
    const std::string preview = text(reply, "preview");
    std::optional<std::string> url;
    if (preview == "img")
        url = urlOfJsonText(base::find(reply, "nextvalue"));
    else if (preview == "html")
        url = urlOfJsonText(base::find(reply, "prevalue"));

    std::string address;
    if (url) {
        const base::Json* token = base::find(reply, "vl_token");
        std::optional<std::string> tokenText;
        if (token && token->is_string())
            tokenText = token->get<std::string>();
        address = getTokenSuperPV(
            *url, uid, base::Bundle::main().infoString("app_kind"), tokenText, text(reply, "vl_token_msg"));
    }
    return base::Json{{"pv", address}, {"linkName", text(reply, "link_name")}};
}

bool KRSuperPV::string(std::string_view text, std::string_view character)
{
    return !text.empty() && !character.empty() && text.find(character) != std::string_view::npos;
}

net::HttpTask KRSuperPV::netRequestSuperPV(const std::string& address, net::HttpParams form, PassBlock block)
{
    net::HttpRequest request = net::HttpRequest::postForm(address, std::move(form));
    request.acceptableContentTypes = {"application/json"};
    request.parseJson = true;
    return net::HttpClient::shared().send(
        std::move(request), [block = std::move(block)](const net::HttpResponse& response) {
            if (!response.ok() || !response.json) {
                base::log(base::LogLevel::Warning, "short link: no reply: ",
                    response.error ? response.error->message : std::string("not JSON"));
                block(std::nullopt);
                return;
            }
            block(accepted(*response.json) ? std::optional<base::Json>(*response.json) : std::nullopt);
        });
}

net::HttpTask KRSuperPV::startRequestSuperPV(const base::Json& parameters, TokenBlock block)
{
    const base::Bundle& bundle = base::Bundle::main();
    net::HttpParams form;
    if (parameters.is_object()) {
        for (const auto& [key, value] : parameters.items()) {
            if (key != "pv")
                form.emplace_back(key, base::stringValue(value));
        }
    }
    form.emplace_back("app_kind", bundle.infoString("app_kind"));
    form.emplace_back("secret_key", bundle.infoString("secret_key"));
    form.emplace_back("pvret", "json");
    return netRequestSuperPV(text(parameters, "pv"), std::move(form),
        [uid = text(parameters, "uid"), block = std::move(block)](const std::optional<base::Json>& reply) {
            block(reply ? routerAnswer(*reply, uid) : std::nullopt);
        });
}
