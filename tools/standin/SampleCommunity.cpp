#include "standin/SampleCommunity.h"

#include "base/Log.h"
#include "standin/HttpMessage.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace standin {

namespace fs = std::filesystem;

namespace {

const char* const kRegister = "comm/get_udid_info";
const char* const kRenew = "comm/get_udid_session";

// "comm/get_udid_info" → "comm__get_udid_info"; nullopt for a route that cannot name a fixture.
std::optional<std::string> fixtureName(std::string_view route)
{
    while (!route.empty() && route.front() == '/')
        route.remove_prefix(1);
    if (route.empty() || route.size() > 200)
        return std::nullopt;
    std::string name;
    for (char c : route) {
        if (c == '/')
            name += "__";
        else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
            || c == '-' || c == '.')
            name += c;
        else
            return std::nullopt;
    }
    return name;
}

std::optional<std::string> readFile(const fs::path& path)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string contentTypeFor(const fs::path& path)
{
    static const std::map<std::string, std::string> types = {{".json", "application/json"},
        {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"}, {".png", "image/png"}, {".gif", "image/gif"},
        {".amr", "audio/amr"}, {".mp3", "audio/mpeg"}, {".m4a", "audio/mp4"},
        {".html", "text/html; charset=utf-8"}, {".txt", "text/plain; charset=utf-8"}};
    auto found = types.find(path.extension().string());
    return found == types.end() ? "application/octet-stream" : found->second;
}

std::string randomSession()
{
    std::random_device device;
    std::ostringstream text;
    text << std::hex;
    for (int i = 0; i < 4; ++i) {
        text.width(8);
        text.fill('0');
        text << device();
    }
    return text.str();
}

base::Json failure(const std::string& message)
{
    base::Json body;
    body["ret"] = 0;
    body["msg"] = message;
    return body;
}

} // namespace

SampleCommunity::SampleCommunity(std::string folder)
    : folder_(std::move(folder))
{
}

std::optional<Reply> SampleCommunity::answer(const Request& request)
{
    if (request.api) {
        const std::string action = request.route();
        if (action == kRegister)
            return registerDevice(request);
        if (action == kRenew)
            return renewSession(request);
        if (auto reply = fixtureReply("actions", action))
            return reply;
        return std::nullopt;
    }
    if (auto reply = fixtureReply("paths", request.path))
        return reply;
    return file(request);
}

std::string SampleCommunity::sessionUser(const Request& request) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = userBySession_.find(request.param("s_id"));
    return found == userBySession_.end() ? std::string() : found->second;
}

Reply SampleCommunity::registerDevice(const Request& request)
{
    // The client names its device by "imei"; "udid" is kept for older scripts.
    const std::string device = request.hasParam("imei") ? request.param("imei") : request.param("udid");
    std::string user;
    std::string session;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (auto known = userByDevice_.find(device); !device.empty() && known != userByDevice_.end()) {
            user = known->second;
        } else {
            user = std::to_string(nextUser_++);
            users_.insert(user);
            if (!device.empty())
                userByDevice_[device] = user;
        }
        session = issueSession(user);
    }
    base::Json body = fixture("actions", kRegister).value_or(base::Json::object());
    if (!body.is_object())
        body = base::Json::object();
    if (!body.contains("ret"))
        body["ret"] = 1;
    if (!body.contains("msg"))
        body["msg"] = "ok";
    body["phone_uid"] = user;
    // The client stores the reply whole and takes its identity from "udid"; it renews with
    // "udid" and "safe_md5".
    body["udid"] = user;
    body["safe_md5"] = "sample-safe-" + user;
    body["session_id"] = session;
    return Reply::json(body);
}

Reply SampleCommunity::renewSession(const Request& request)
{
    const std::string user = request.hasParam("udid") ? request.param("udid") : request.param("phone_uid");
    std::string session;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (user.empty() || users_.count(user) == 0)
            return Reply::json(failure("unknown phone_uid"));
        session = issueSession(user);
    }
    base::Json body = fixture("actions", kRenew).value_or(base::Json::object());
    if (!body.is_object())
        body = base::Json::object();
    if (!body.contains("ret"))
        body["ret"] = 1;
    if (!body.contains("msg"))
        body["msg"] = "ok";
    body["phone_uid"] = user;
    body["session_id"] = session;
    return Reply::json(body);
}

std::string SampleCommunity::issueSession(const std::string& phoneUid)
{
    if (auto previous = sessionByUser_.find(phoneUid); previous != sessionByUser_.end())
        userBySession_.erase(previous->second);
    std::string session = randomSession();
    sessionByUser_[phoneUid] = session;
    userBySession_[session] = phoneUid;
    return session;
}

std::optional<base::Json> SampleCommunity::fixture(
    const std::string& subfolder, const std::string& route) const
{
    auto name = fixtureName(route);
    if (!name)
        return std::nullopt;
    auto text = readFile(fs::path(folder_) / subfolder / (*name + ".json"));
    if (!text)
        return std::nullopt;
    auto json = base::parseJson(*text);
    if (!json) {
        base::log(base::LogLevel::Warning, "standin: sample ", subfolder, "/", *name, ".json is not JSON");
        return std::nullopt;
    }
    return json;
}

std::optional<Reply> SampleCommunity::fixtureReply(const std::string& subfolder, const std::string& route) const
{
    if (auto body = fixture(subfolder, route))
        return Reply::json(*body);
    auto name = fixtureName(route);
    if (!name)
        return std::nullopt;
    if (auto text = readFile(fs::path(folder_) / subfolder / (*name + ".html")))
        return Reply::text(*text, "text/html");
    return std::nullopt;
}

std::optional<Reply> SampleCommunity::file(const Request& request) const
{
    // Only plain segments: nothing may lead out of files/.
    fs::path path = fs::path(folder_) / "files";
    std::string_view rest = request.path;
    if (rest.empty() || rest.front() != '/')
        return std::nullopt;
    rest.remove_prefix(1);
    while (true) {
        std::size_t slash = rest.find('/');
        std::string_view segment = rest.substr(0, slash);
        if (segment.empty() || segment == "." || segment == ".."
            || segment.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos)
            return std::nullopt;
        path /= std::string(segment);
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    auto bytes = readFile(path);
    if (!bytes)
        return std::nullopt;
    return bytesReply(*bytes, contentTypeFor(path), request.header("Range"));
}

} // namespace standin
