/*
 * Runs the sample community: the constructor fills the stores from the JSON files of one folder,
 * and each request is then offered to them in turn until one replies. Nullopt means that a store
 * does not serve the request, so the order of the calls decides between two that could, and the
 * plain sample files come last. Each registered device has a member id, a lasting secret and one
 * current session, kept in maps under mutex_. Sample text may hold a mark for the server's
 * address, which is replaced when the text is read or sent.
 */
#include "standin/SampleCommunity.h"
#include "standin/SampleDiscover.h"

#include "core/crypto/MyMD5.h"

#include "base/JsonValue.h"
#include "base/Log.h"
#include "standin/HttpMessage.h"
#include "standin/SampleAttachments.h"
#include "standin/SampleBridgeRequests.h"
#include "standin/SampleChannelChooser.h"
#include "standin/SampleChannelSearch.h"
#include "standin/SampleHotPosts.h"
#include "standin/SampleInterests.h"
#include "standin/SampleKindSearch.h"
#include "standin/SampleMusic.h"
#include "standin/SampleNearby.h"
#include "standin/SampleNewPost.h"
#include "standin/SamplePicturePosts.h"
#include "standin/SamplePictures.h"
#include "standin/SamplePlaces.h"
#include "standin/SamplePlate.h"
#include "standin/SampleRecommend.h"
#include "standin/SampleSearch.h"
#include "standin/SampleSite.h"
#include "standin/SampleVoiceClips.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace standin {

namespace fs = std::filesystem;

namespace {

const char* const kRegister = "comm/get_udid_info";
// The member the sample's earlier comments and praises were for.
const char* const kSeededReceiver = "20001";
const char* const kRenew = "comm/get_udid_session";
const char* const kImage = "comm/comm_img";

// "comm/get_udid_info" → "comm__get_udid_info"; nullopt for a route that cannot name a fixture.
std::optional<std::string> fixtureName(std::string_view route)
{
    // Leading slashes go first, so a request path "/a/b" and an action "a/b" lead to the same
    // name.
    while (!route.empty() && route.front() == '/')
        route.remove_prefix(1);
    if (route.empty() || route.size() > 200)
        return std::nullopt;
    std::string name;
    // Each slash becomes two underscores and other characters outside the list refuse the route.
    // The result has no separator and names a file directly in its subfolder: "a/../b" turns into
    // "a__..__b".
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

// The extension is compared as written, so ".PNG" is not found and is sent as plain bytes.
std::string contentTypeFor(const fs::path& path)
{
    static const std::map<std::string, std::string> types = {{".json", "application/json"},
        {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"}, {".png", "image/png"}, {".gif", "image/gif"},
        {".amr", "audio/amr"}, {".mp3", "audio/mpeg"}, {".m4a", "audio/mp4"},
        {".html", "text/html; charset=utf-8"}, {".txt", "text/plain; charset=utf-8"}};
    auto found = types.find(path.extension().string());
    return found == types.end() ? "application/octet-stream" : found->second;
}

// Joins four draws of eight hex digits each into 32 characters. Member secrets are made here as
// well as sessions.
std::string randomSession()
{
    std::random_device device;
    std::ostringstream text;
    text << std::hex;
    for (int i = 0; i < 4; ++i) {
        // The width holds for one output only and must be set on each round. Without the padding a
        // draw of 0x1f would add two characters instead of eight.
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

// ---- Pictures: "comm/comm_img" ----

uint32_t crc32(std::string_view bytes)
{
    // The checksum PNG asks for, worked out bit by bit without a table. It starts with all bits
    // set and is inverted at the end; for the four bytes "IEND" it gives ae426082.
    uint32_t crc = 0xffffffffu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        // When the low bit is 1, 0 minus 1 wraps to all ones and lets the polynomial through; when
        // it is 0, the mask is 0 and only the shift remains.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

// PNG stores its numbers with the highest byte first: 1024 is written as 00 00 04 00.
void appendBigEndian(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>(value >> shift & 0xff);
}

void appendChunk(std::string& png, std::string_view type, std::string_view data)
{
    // The length counts the data alone, while the checksum below covers type and data. That is why
    // the two are joined only after the length is written.
    appendBigEndian(png, static_cast<uint32_t>(data.size()));
    std::string body(type);
    body.append(data);
    png += body;
    appendBigEndian(png, crc32(body));
}

// A PNG of one colour: a one-entry palette at one bit per pixel, its rows in stored (uncompressed)
// deflate blocks, so no compressor is needed and 1024 × 1024 stays near 130 KB.
std::string solidPng(int width, int height, uint8_t red, uint8_t green, uint8_t blue)
{
    // A row is one filter byte plus its pixels rounded up to whole bytes. A width of 100 gives 1 +
    // 107 / 8 = 14 bytes, and 1024 gives 129.
    const size_t rowBytes = 1 + (static_cast<size_t>(width) + 7) / 8;
    const std::string raw(rowBytes * static_cast<size_t>(height), '\0'); // filter 0, palette index 0

    std::string zlib = "\x78\x01";
    // A stored block has a 16-bit length, so it holds at most 65535 bytes. The largest picture has
    // 129 × 1024 = 132096 raw bytes and takes three blocks of 65535, 65535 and 1026.
    for (size_t at = 0;; at += 65535) {
        const size_t length = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + length >= raw.size();
        // A block's header is the last-block flag, then the length with its low byte first, then
        // the same length with all bits inverted. Decoders compare the two lengths and reject the
        // block if they disagree.
        zlib += static_cast<char>(last ? 1 : 0);
        zlib += static_cast<char>(length & 0xff);
        zlib += static_cast<char>(length >> 8);
        zlib += static_cast<char>(~length & 0xff);
        zlib += static_cast<char>((~length >> 8) & 0xff);
        zlib.append(raw, at, length);
        if (last)
            break;
    }
    // The Adler-32 sum that ends a zlib stream, taken over the raw rows and not over the block
    // headers. All the rows are zero, so a stays 1 and b is the number of bytes modulo 65521: 1054
    // for 132096 bytes.
    uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    appendBigEndian(zlib, b << 16 | a);

    std::string header;
    appendBigEndian(header, static_cast<uint32_t>(width));
    appendBigEndian(header, static_cast<uint32_t>(height));
    // The length 5 is given because the text holds zero bytes; without it the string would end at
    // the first of them.
    header += std::string("\x01\x03\x00\x00\x00", 5); // 1 bit, palette, deflate, filter 0, no interlace

    std::string png = "\x89PNG\r\n\x1a\n";
    // The order is fixed by the format: the header first, the palette before the pixels, the end
    // mark last.
    appendChunk(png, "IHDR", header);
    appendChunk(
        png, "PLTE", std::string{static_cast<char>(red), static_cast<char>(green), static_cast<char>(blue)});
    appendChunk(png, "IDAT", zlib);
    appendChunk(png, "IEND", "");
    return png;
}

// A side in pixels from the "w" or "h" parameter: 1…1024, 100 when missing or not a number.
int pictureSide(const std::string& text)
{
    // Nine digits always fit an int, so stoi cannot throw. A "0" then becomes 1 and "5000" becomes
    // 1024.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return 100;
    return std::clamp(std::stoi(text), 1, 1024);
}

// The sample's picture of an id (files under images/), else one colour picked by the id.
Reply pictureReply(const std::string& folder, const Request& request)
{
    const std::string id = request.param("id");
    // One minus sign may lead the digits. A lone "-" has nothing left to search and would pass, so
    // it is ruled out by itself. The id becomes part of a file name below, and digits alone cannot
    // lead to another folder.
    const bool numeric = !id.empty() && id.size() <= 20
        && id.find_first_not_of("0123456789", id[0] == '-' ? 1 : 0) == std::string::npos && id != "-";
    if (!numeric)
        return Reply::json(failure("bad image id"), 404);
    // A sample picture is sent in its own size; "w" and "h" count only for the generated one.
    if (auto bytes = readFile(fs::path(folder) / "images" / (id + ".png")))
        return Reply::text(*bytes, "image/png");
    // An FNV-1a hash of the id whose low three bytes become red, green and blue, so an id has the
    // same colour on every request and after a restart.
    uint32_t hash = 2166136261u;
    for (unsigned char c : id)
        hash = (hash ^ c) * 16777619u;
    return Reply::text(
        solidPng(pictureSide(request.param("w")), pictureSide(request.param("h")),
            static_cast<uint8_t>(hash >> 16), static_cast<uint8_t>(hash >> 8), static_cast<uint8_t>(hash)),
        "image/png");
}
} // namespace

// Nullopt for a missing file, a folder or a file that cannot be opened. An empty file gives empty
// text, which is not the same to callers. The error code keeps the check from throwing.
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

// Files that are missing or not JSON leave their part of the sample empty and do not stop the
// start. The order matters: the levels come first because later samples are given them, and the
// members come before the parts that take names, pictures and rights from them. The callbacks hold
// `this`, so the object must stay at its address.
SampleCommunity::SampleCommunity(std::string folder, std::function<std::string()> hostPort)
    : folder_(std::move(folder))
    , hostPort_(std::move(hostPort))
{
    levels_ = std::make_shared<const MemberLevels>(MemberLevels::read(folder_));
    auto text = readFile(fs::path(folder_) / "members.json");
    auto members = text ? base::parseJson(*text) : std::nullopt;
    if (members) {
        loadMembers(*members);
        wallet_.load(*members);
    }
    // A member's own pages say the level every other answer gives them.
    for (auto& member : members_)
        if (auto level = levels_->of(base::stringValue(member.record, "phone_uid")))
            member.me["user_level"] = *level;
    // The members keep an MD5 of the password, so the one sent is hashed before comparing. An
    // unknown account fails like a wrong password. This callback and the next take mutex_
    // themselves, so the wallet must not be called while it is held.
    wallet_.setPasswordCheck([this](const std::string& uid, const std::string& pwd) {
        std::lock_guard<std::mutex> lock(mutex_);
        const Member* member = memberByAccount(uid);
        return member && member->passwordMd5 == MyMD5::md5(pwd);
    });
    wallet_.setPasswordChecked([this](const std::string& uid) {
        // Erasing while asking means that one earlier password check is good for one use; asking
        // again for the same member gives false.
        std::lock_guard<std::mutex> lock(mutex_);
        return passwordChecked_.erase(uid) > 0;
    });
    // Charging: the wallet asks the App Store about receipts; the Alipay service has its public key.
    wallet_.setReceiptCheck([this](const std::string& receipt) -> std::optional<std::vector<std::string>> {
        // Nullopt is handed on as it is, so the wallet can tell a receipt that was not recognised
        // from one that holds no purchases.
        auto held = appStore_.purchases(receipt);
        if (!held)
            return std::nullopt;
        std::vector<std::string> transactions;
        for (const auto& purchase : *held)
            transactions.push_back(purchase.transactionId);
        return transactions;
    });
    if (auto alipay = readFile(fs::path(folder_) / "alipay.json"))
        if (auto config = base::parseJson(*alipay); config && config->is_object())
            alipay_.load(*config);
    if (auto rewards = readFile(fs::path(folder_) / "rewards.json"))
        if (auto sample = base::parseJson(*rewards))
            wallet_.loadRewards(*sample);
    if (auto withdrawals = readFile(fs::path(folder_) / "withdrawals.json"))
        if (auto sample = base::parseJson(*withdrawals))
            wallet_.loadWithdrawals(*sample);
    visitors_.setLevels(levels_);
    if (auto visitors = readFile(fs::path(folder_) / "visitors.json"))
        if (auto sample = base::parseJson(*visitors)) {
            // The levels are written into the sample before the store takes it over; the same
            // order is kept for messages and staff below.
            levels_->apply(*sample);
            visitors_.load(*sample);
        }
    if (auto people = readFile(fs::path(folder_) / "people.json"))
        if (auto sample = base::parseJson(*people))
            people_.load(members.value_or(base::Json::object()), *sample);
    // A new avatar shows in what a login stores too.
    people_.setAvatarChanged([this](const std::string& uid, const std::string& imgId) {
        // Runs later, while requests are being served, so it needs the lock that the constructor's
        // own loops do without.
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& member : members_)
            if (base::stringValue(member.record, "phone_uid") == uid)
                member.record["img_id"] = imgId;
    });
    // Any member may write to any other: each is named and pictured as the members list has them, unless
    // the conversations' own people say otherwise.
    base::Json everyone = base::Json::object();
    for (const auto& member : members_) {
        const std::string uid = base::stringValue(member.record, "phone_uid");
        if (uid.empty())
            continue;
        base::Json about = {{"name", base::stringValue(member.record, "user_name")},
            {"tx_id", base::longLongValue(member.record, "img_id")}};
        if (auto level = levels_->of(uid))
            about["user_level"] = *level;
        everyone[uid] = std::move(about);
    }
    // Loaded before messages.json, so that the people named there come second and can override the
    // entries made from the members list.
    messages_.load({{"people", std::move(everyone)}});
    if (auto messages = readFile(fs::path(folder_) / "messages.json"))
        if (auto sample = base::parseJson(*messages)) {
            levels_->apply(*sample);
            // The people there are keyed by their ids.
            if (sample->is_object() && sample->contains("people") && (*sample)["people"].is_object()) {
                base::Json& people = (*sample)["people"];
                for (auto about = people.begin(); about != people.end(); ++about)
                    if (auto level = levels_->of(about.key()); level && about->is_object())
                        (*about)["user_level"] = *level;
            }
            messages_.load(*sample);
        }
    // Read with readFixture and an empty subfolder, not with readFile, so the address mark in the
    // notices is already replaced here.
    if (auto notices = readFixture("", "notices.json"))
        if (auto sample = base::parseJson(*notices))
            notices_.load(*sample);
    // The sample's other members commented on and praised the first member's posts before the first
    // status reply; what members do from then on reaches the author of the post. Every comment,
    // praise and notice is news once.
    // Their addresses keep "{{host}}" until they are sent.
    for (const auto& [file, kind] : {std::pair{"c__user_reply_aware.json", SampleReceived::Kind::Comment},
             std::pair{"c__user_praise_aware.json", SampleReceived::Kind::Praise}})
        if (const auto text = readFile(fs::path(folder_) / "actions" / file))
            if (const auto body = base::parseJson(*text))
                if (const base::Json* list = base::find(*body, "list"))
                    received_.seed(kSeededReceiver, kind, *list);
    messages_.setOtherNews([this](const std::string& uid) -> base::Json {
        base::Json news = received_.takeNews(uid);
        news["count"] = notices_.takeUnannounced(uid);
        return news;
    });
    if (auto staff = readFile(fs::path(folder_) / "staff.json"))
        if (auto sample = base::parseJson(*staff)) {
            levels_->apply(*sample);
            loadStaff(*sample);
        }
    if (auto channels = readFile(fs::path(folder_) / "channels.json"))
        if (auto sample = base::parseJson(*channels))
            channels_.load(*sample);
    settleFans();
    // The post store gets its own copy of each member's "pm" as it stands now; a later change to a
    // member does not reach that copy.
    std::map<std::string, long long> pmByMember;
    for (const auto& member : members_)
        pmByMember[base::stringValue(member.record, "phone_uid")] = member.pm;
    // Voice clips members upload.
    audio_ = std::make_unique<SampleAudioStore>();
    // The post store gets functions where the answer can change later: the address is asked for
    // when a text is filled, and a purchase is looked up in the wallet at the time of the
    // question.
    posts_ = std::make_unique<PostStore>(
        folder_, [this](std::string& text) { fillHost(text); }, std::move(pmByMember),
        [this](const std::string& uid, const std::string& postId) { return wallet_.hasBought(uid, postId); });
    posts_->setUploadedFiles([this](const std::string& id) { return attachments_.file(id); });
    posts_->setLevels(levels_);
    countChannelPosts();
}

// The first reply wins. API requests are told apart by their action and end with the files under
// actions/; all others go by path and end with files/. Nullopt at the end leaves the request
// unanswered here.
std::optional<Reply> SampleCommunity::answer(const Request& request)
{
    if (request.api) {
        const std::string action = request.route();
        if (action == kRegister)
            return registerDevice(request);
        if (action == kRenew)
            return renewSession(request);
        // Uploaded pictures: stored by "comm/comm_up_img", served before the sample's by "comm/comm_img".
        if (auto reply = uploads_.answer(request, sessionUser(request)))
            return reply;
        // Returns whatever the store says and tries nothing further. An uploader of nullopt is
        // passed on, so the store itself deals with a session nobody holds.
        if (action == AttachmentUploadStore::kAction)
            return attachments_.answer(request, uploaderOf(request));
        if (action == kImage) {
            if (auto uploaded = uploads_.picture(request.param("id")))
                return uploaded;
            // The picture action always ends here: an id without an upload or sample file still
            // gets a one-colour picture, and a malformed one a 404.
            return pictureReply(folder_, request);
        }
        if (auto reply = accountAnswer(request))
            return reply;
        if (auto reply = meAnswer(request))
            return reply;
        if (auto reply = hotPostsAnswer(request, folder_, *posts_))
            return reply;
        if (auto reply = picturePostsAnswer(request, *posts_))
            return reply;
        if (auto reply
            = discoverAnswer(request, folder_, *posts_, [this](std::string& text) { fillHost(text); }))
            return reply;
        // Voice clips members upload, served before the sample's music so their ids find them.
        if (auto reply = audio_->answer(request, viewerOf(request)))
            return reply;
        if (auto reply = voiceClipAnswer(request, folder_))
            return reply;
        if (auto reply = musicAnswer(request, folder_))
            return reply;
        if (auto reply = messages_.answer(request, viewerOf(request))) {
            // The status also counts friend requests and new friends, which the personal pages keep.
            if (action == "comm/user_status_all")
                if (auto status = base::parseJson(reply->body)) {
                    people_.addNews(*status, sessionUser(request));
                    reply->body = base::toJsonString(*status);
                }
            return reply;
        }
        if (auto reply = notices_.answer(request, viewerOf(request)))
            return reply;
        if (auto reply = received_.answer(request, sessionUser(request))) {
            // The constructor read these lists without replacing the address mark, so it is done
            // on the finished reply.
            fillHost(reply->body);
            return reply;
        }
        if (auto reply = reviewAnswer(request))
            return reply;
        if (auto reply = staffAnswer(request))
            return reply;
        if (auto reply = postFlagsAnswer(request))
            return reply;
        if (auto reply = moderateAnswer(request))
            return reply;
        // A member's new post, kept with the sample's posts (SampleNewPost.h).
        if (auto reply = newPostAnswer(request, viewerOf(request), channels_, *posts_, uploads_))
            return reply;
        if (auto reply = editPostAnswer(request, viewerOf(request), *posts_, uploads_))
            return reply;
        if (auto reply = postAnswer(request))
            return reply;
        if (auto reply = pictureChannelAnswer(request, *posts_, viewerOf(request)))
            return reply;
        if (auto reply = recommendedChannelsAnswer(request, channels_))
            return reply;
        if (auto reply = interestAnswer(request, channels_))
            return reply;
        if (auto reply = nearbyChannelsAnswer(request, channels_, folder_))
            return reply;
        if (auto reply = channelAnswer(request))
            return reply;
        if (auto reply = channelChooserAnswer(request, channels_))
            return reply;
        if (auto reply = channelSearchAnswer(request, channels_))
            return reply;
        if (auto reply = kindSearchAnswer(request, channels_))
            return reply;
        if (auto reply = searchAnswer(request, channels_, *posts_, folder_))
            return reply;
        if (auto reply
            = followedCountsAnswer(request, channels_, [this](const Request& r) { return sessionUser(r); }))
            return reply;
        if (auto reply = sharingAnswer(request))
            return reply;
        if (auto reply = visitors_.answer(request, wallet_))
            return reply;
        if (auto reply
            = people_.findingAnswer(request, {sessionUser(request), rightsOf(sessionUser(request)).pm}))
            return reply;
        // The personal pages: before the channel mutes, which need a channel.
        if (auto reply = people_.answer(request, {sessionUser(request), rightsOf(sessionUser(request)).pm}))
            return reply;
        if (auto reply = userPostsAnswer(request))
            return reply;
        // The session is looked up once and kept in the callback as `user`; the rights over a
        // channel are worked out only if the callback is called.
        if (auto reply = visitors_.muteAnswer(request, sessionUser(request),
                [this, user = sessionUser(request)](
                    const std::string& channel) { return rightsOf(user).manages(channel); }))
            return reply;
        if (auto reply = bridgeRequestsAnswer(request))
            return reply;
        // A sample file counts only when nothing above replied, so adding one for an action that
        // is already served changes nothing.
        if (auto reply = fixtureReply("actions", action))
            return reply;
        return std::nullopt;
    }
    if (auto reply = accountAnswer(request))
        return reply;
    // The map service's place search, for the composers' place picker.
    if (auto reply = placeSearchAnswer(request, folder_))
        return reply;
    if (auto reply = notices_.answer(request, viewerOf(request)))
        return reply;
    if (auto reply = wallet_.answer(request, sessionUser(request)))
        return reply;
    if (auto reply = appStore_.answer(request))
        return reply;
    // The wallet decides about the payment: trade number and amount go to it, and its result goes
    // back to the Alipay service.
    if (auto reply = alipay_.answer(request, [this](const std::string& tradeNo, const std::string& amount) {
            return wallet_.alipayPaid(tradeNo, amount);
        }))
        return reply;
    if (auto reply = attachments_.serve(request))
        return reply;
    if (auto reply = bridgeRequestsAnswer(request))
        return reply;
    if (auto reply = fixtureReply("paths", request.path))
        return reply;
    if (auto reply = gradePage(request))
        return reply;
    if (auto reply = helpPage(request))
        return reply;
    if (auto reply = viewerPicture(request))
        return reply;
    // Last because it takes any path that names a file under files/; placed earlier, it could hide
    // a page that is generated above.
    return file(request);
}

// Keeps three cases apart: empty text for an upload without a session, the member's id for a known
// session, and nullopt for a session that belongs to nobody.
std::optional<std::string> SampleCommunity::uploaderOf(const Request& request) const
{
    // The client's upload carries no session, only a "uid" anyone can write: like a picture or a clip
    // sent so, the file has no owner. A session that is sent must be one we issued.
    if (request.param("s_id").empty())
        return std::string();
    std::string user = sessionUser(request);
    return user.empty() ? std::nullopt : std::optional<std::string>(std::move(user));
}

// Empty text stands for no session, whether "s_id" is missing, unknown or replaced by a newer one.
// It takes mutex_, so it must not be called with that lock held.
std::string SampleCommunity::sessionUser(const Request& request) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = userBySession_.find(request.param("s_id"));
    return found == userBySession_.end() ? std::string() : found->second;
}

// A device seen before gets its old member id back with a new session. A device that sends no name
// gets a new member each time and is not remembered.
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
        // Still inside the lock, which issueSession needs but does not take.
        session = issueSession(user);
    }
    // The sample file is read after the lock is released, so other requests need not wait for the
    // disk. It supplies extra fields and may set its own "ret" and "msg"; the identity fields
    // below overwrite whatever it holds.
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
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The secret is made at the first registration and repeated at later ones, so a device
        // that registers again can still renew.
        body["safe_md5"] = safeOf(user);
    }
    body["session_id"] = session;
    return Reply::json(body);
}

// Exchanges a member id and its secret for a new session. The id is accepted under "udid", the
// name the client uses, or under "phone_uid" when "udid" was not sent.
Reply SampleCommunity::renewSession(const Request& request)
{
    const std::string user = request.hasParam("udid") ? request.param("udid") : request.param("phone_uid");
    std::string session;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The id alone is anybody's to send: the secret it was given proves the device.
        auto safe = safeByUser_.find(user);
        // Searching the map matters here: safeOf would make a secret for any id it is asked about.
        // An unknown id and a wrong secret get the same message.
        if (user.empty() || users_.count(user) == 0 || safe == safeByUser_.end()
            || safe->second != request.param("safe_md5"))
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

// Makes the secret when first asked for and returns the same one afterwards. The caller must hold
// mutex_ and copy the text before releasing it, because the result refers into the map.
const std::string& SampleCommunity::safeOf(const std::string& phoneUid)
{
    std::string& safe = safeByUser_[phoneUid];
    if (safe.empty())
        safe = randomSession();
    return safe;
}

// Gives the member a new session and ends the previous one, so a request that still carries the
// old "s_id" counts as having no session. The two maps mirror each other and must change together,
// with mutex_ held by the caller.
std::string SampleCommunity::issueSession(const std::string& phoneUid)
{
    if (auto previous = sessionByUser_.find(phoneUid); previous != sessionByUser_.end())
        userBySession_.erase(previous->second);
    std::string session = randomSession();
    sessionByUser_[phoneUid] = session;
    userBySession_[session] = phoneUid;
    return session;
}

// Reads a sample reply afresh on each call, so a changed file shows at the next request. The
// address is filled in before parsing, and the levels after it. Broken JSON is logged and then
// treated like a missing file.
std::optional<base::Json> SampleCommunity::fixture(
    const std::string& subfolder, const std::string& route) const
{
    auto name = fixtureName(route);
    if (!name)
        return std::nullopt;
    auto text = readFixture(subfolder, *name + ".json");
    if (!text)
        return std::nullopt;
    auto json = base::parseJson(*text);
    if (!json) {
        base::log(base::LogLevel::Warning, "standin: sample ", subfolder, "/", *name, ".json is not JSON");
        return std::nullopt;
    }
    levels_->apply(*json);
    return json;
}

std::optional<Reply> SampleCommunity::fixtureReply(
    const std::string& subfolder, const std::string& route) const
{
    // JSON is tried first, then a page, then script. A .json file that does not parse does not end
    // the search; the other two are still looked for.
    if (auto body = fixture(subfolder, route))
        return Reply::json(*body);
    auto name = fixtureName(route);
    if (!name)
        return std::nullopt;
    if (auto text = readFixture(subfolder, *name + ".html"))
        return Reply::text(*text, "text/html");
    // A JSON reply its service sends as script (the App Store lookup).
    if (auto text = readFixture(subfolder, *name + ".js"))
        return Reply::text(*text, "text/javascript");
    return std::nullopt;
}

// The shared way to read sample text that may hold the address mark. Use readFile instead when the
// mark has to stay until sending.
std::optional<std::string> SampleCommunity::readFixture(
    const std::string& subfolder, const std::string& file) const
{
    auto text = readFile(fs::path(folder_) / subfolder / file);
    if (text)
        fillHost(*text);
    return text;
}

// Without an address function the text keeps its marks.
void SampleCommunity::fillHost(std::string& text) const
{
    if (!hostPort_)
        return;
    static const std::string kHost = "{{host}}";
    const std::string host = hostPort_();
    // The search goes on after the inserted address, so replaced text is not searched again and
    // the loop ends whatever the address holds.
    for (size_t at = text.find(kHost); at != std::string::npos; at = text.find(kHost, at + host.size()))
        text.replace(at, kHost.size(), host);
}

std::optional<Reply> SampleCommunity::file(const Request& request) const
{
    // Generated attachments have no file on disk and are asked for first. Their pace is copied to
    // the reply, since bytesReply is given only the bytes, the type and the range.
    if (auto generated = generatedAttachment(request.path)) {
        Reply reply = bytesReply(generated->bytes, "application/octet-stream", request.header("Range"));
        reply.pace = generated->pace;
        return reply;
    }
    // Only plain segments: nothing may lead out of files/.
    fs::path path = fs::path(folder_) / "files";
    std::string_view rest = request.path;
    if (rest.empty() || rest.front() != '/')
        return std::nullopt;
    rest.remove_prefix(1);
    // A folder's address ("/site/") serves its index page.
    std::string withIndex;
    // "/site/" becomes "site/index.html". The longer text is kept outside this block because
    // `rest` is only a view into it and is read below. A bare "/" leaves nothing here and is
    // refused as an empty segment.
    if (!rest.empty() && rest.back() == '/') {
        withIndex = std::string(rest) + "index.html";
        rest = withIndex;
    }
    while (true) {
        std::size_t slash = rest.find('/');
        std::string_view segment = rest.substr(0, slash);
        // Refuses "a//b" for its empty segment, and "." and "..". A backslash would separate
        // folders on Windows, and a zero byte would cut the path short for the system. The literal
        // is given its length of 2 because it contains that zero byte.
        if (segment.empty() || segment == "." || segment == ".."
            || segment.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos)
            return std::nullopt;
        path /= std::string(segment);
        // The last segment has no slash after it, so the path is complete.
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    auto bytes = readFile(path);
    if (!bytes)
        return std::nullopt;
    // Pages link to the stand-in's own address.
    if (path.extension() == ".html")
        fillHost(*bytes);
    // The range is applied after the address was filled in, so its offsets count the bytes as the
    // client receives them.
    return bytesReply(*bytes, contentTypeFor(path), request.header("Range"));
}

} // namespace standin
