// The sample community's accounts: logins, registration, SMS codes, password reset and profile
// changes, all kept in memory for the life of the stand-in.

#include "standin/SampleCommunity.h"

#include "standin/Answers.h"
#include "standin/EncipheredField.h"

#include "base/JsonValue.h"
#include "base/Log.h"
#include "core/crypto/MyMD5.h"

#include <random>

namespace standin {

namespace {

// The enciphered "key" parameter as the record it carries; nullopt when it does not decipher.
std::optional<base::Json> decipheredKey(const Request& request)
{
    return decipheredField(request, "key");
}

bool endsWith(const std::string& text, const std::string& tail)
{
    // The size test comes first because a text shorter than the tail would make the unsigned
    // subtraction wrap, and compare throws on a start beyond the end.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

// Fills members_, users_, safeByUser_ and webAccounts_ from the sample. A list that is absent or
// not an array is passed over without an error, and so is a member entry without "phone_uid", the
// key that users_ and safeByUser_ go by. It takes no lock itself.
void SampleCommunity::loadMembers(const base::Json& sample)
{
    if (const base::Json* list = base::find(sample, "members"); list && list->is_array()) {
        for (const auto& entry : *list) {
            if (!base::has(entry, "phone_uid"))
                continue;
            Member member;
            member.record = entry;
            // loginReply sends the whole record to the client, so these fields are taken out of
            // it. The ones still needed are read below from `entry`, which keeps them, and not
            // from the trimmed record.
            member.record.erase("password");
            member.record.erase("pm");
            member.record.erase("wallet");
            member.record.erase("kind_ids");
            member.record.erase("me");
            if (const base::Json* me = base::find(entry, "me"); me && me->is_object())
                member.me = *me;
            if (const base::Json* kinds = base::find(entry, "kind_ids"); kinds && kinds->is_array())
                for (const auto& kind : *kinds)
                    member.kindIds.push_back(base::stringValue(kind));
            // Just the digest is kept for a member, and the login and password routes compare
            // against it.
            member.passwordMd5 = MyMD5::md5(base::stringValue(entry, "password"));
            if (const std::string safe = base::stringValue(entry, "safe_md5"); !safe.empty())
                safeByUser_[base::stringValue(entry, "phone_uid")] = safe;
            // -1 stands for a sample entry that gives no "pm", which keeps it apart from a given
            // 0.
            member.pm = base::has(entry, "pm") ? base::longLongValue(entry, "pm") : -1;
            users_.insert(base::stringValue(entry, "phone_uid"));
            members_.push_back(std::move(member));
        }
    }
    if (const base::Json* list = base::find(sample, "web_accounts"); list && list->is_array()) {
        for (const auto& entry : *list)
            webAccounts_.push_back({base::stringValue(entry, "user"), base::stringValue(entry, "password"),
                base::stringValue(entry, "phone_uid")});
    }
}

// Finds a member by uid or by phone, and the first match in members_ wins. The pointer reaches
// into the stored member, so callers change the account through it; use it under the lock
// accountAnswer holds. An empty account is turned away first, because it would otherwise match a
// member whose phone reads as empty.
SampleCommunity::Member* SampleCommunity::memberByAccount(const std::string& account)
{
    if (account.empty())
        return nullptr;
    for (auto& member : members_) {
        if (base::stringValue(member.record, "phone_uid") == account
            || base::stringValue(member.record, "phone") == account)
            return &member;
    }
    return nullptr;
}

// Builds the answer shared by the three login routes: the member's record with a newly issued
// session and the member's safe digest. `body` is a copy, so the session and message never end up
// in the stored record, and "safe_md5" is overwritten even if the sample's entry carried one.
Reply SampleCommunity::loginReply(Member& member)
{
    base::Json body = member.record;
    const std::string user = base::stringValue(body, "phone_uid");
    body["ret"] = 1;
    body["msg"] = "登录成功";
    body["session_id"] = issueSession(user);
    body["safe_md5"] = safeOf(user);
    return Reply::json(body);
}

// Makes a code and remembers it as the one valid for the phone; asking again replaces the earlier
// code. The remainder lies in 0 to 899999, so the code has six digits and no leading zero: a draw
// of 1234567 leaves 334567 and gives "434567".
std::string SampleCommunity::newCode(const std::string& phone)
{
    std::random_device device;
    std::string code = std::to_string(100000 + device() % 900000);
    codeByPhone_[phone] = code;
    // Printed for whoever tries the sample by hand; worded so the redacting logger leaves it.
    base::log(base::LogLevel::Info, "standin: the SMS for ", phone, " reads ", code);
    return code;
}

// Compares without using the code up, so a route that wants a code to work once erases it from
// codeByPhone_ afterwards. A phone that was sent no code matches nothing, not even an empty code.
bool SampleCommunity::codeMatches(const std::string& phone, const std::string& code) const
{
    auto found = codeByPhone_.find(phone);
    return found != codeByPhone_.end() && found->second == code;
}

// Creates a member from a form that c/regist_auto_new deciphers and c/regist_auto gathers from the
// query. Each check returns before anything is written, so a refused form leaves the accounts and
// the SMS code as they were and can be sent again. Sizes count bytes: the phone must have exactly
// 11, the password at least 6.
Reply SampleCommunity::registration(const base::Json& form)
{
    const std::string phone = base::stringValue(form, "phone");
    const std::string name = base::stringValue(form, "name");
    const std::string password = base::stringValue(form, "pwd");
    if (phone.size() != 11 || name.empty() || password.size() < 6)
        return Reply::json(refusal("注册信息不完整"));
    if (memberByAccount(phone))
        return Reply::json(refusal("该手机号已注册"));
    if (base::has(form, "sms_code") && !codeMatches(phone, base::stringValue(form, "sms_code")))
        return Reply::json(refusal("验证码错误"));
    // The code is used up only now, once nothing can refuse the form any more.
    codeByPhone_.erase(phone);
    const std::string user = std::to_string(nextUser_++);
    Member member;
    member.record
        = {{"phone_uid", user}, {"phone", phone}, {"user_name", name}, {"img_id", "0"}, {"verified", "0"}};
    // "pwd" arrives here as plain text and is hashed to match what the login routes compare.
    member.passwordMd5 = MyMD5::md5(password);
    members_.push_back(std::move(member));
    users_.insert(user);
    // Whom the new member writes to sees their name.
    messages_.load({{"people", {{user, {{"name", name}, {"tx_id", 0}}}}}});
    base::Json body = done("注册成功");
    body["phone_uid"] = user;
    return Reply::json(body);
}

// Answers the account routes; nullopt means the route is not one of them and is left to the
// caller. The lock is held for the whole call, and the helpers above work on the shared maps under
// it, so they must not lock mutex_ again: a std::mutex cannot be taken twice by one thread.
std::optional<Reply> SampleCommunity::accountAnswer(const Request& request)
{
    const std::string route = request.route();
    std::lock_guard<std::mutex> lock(mutex_);
    if (!request.api) {
        // Just the end of the route is compared, so whatever path stands before it does not
        // matter.
        if (endsWith(route, "ios/save_user_token") || endsWith(route, "ios/del_user_token"))
            return Reply::json(done("ok"));
        return std::nullopt;
    }
    if (route == "c/login_app_comm2") {
        auto form = decipheredKey(request);
        if (!form)
            return Reply::json(refusal("参数错误"));
        Member* member = memberByAccount(base::stringValue(*form, "user"));
        // This route compares "pwd" as sent, so the client has to send the digest, while
        // c/login_community below takes the plain password and hashes it here.
        if (!member || member->passwordMd5 != base::stringValue(*form, "pwd"))
            return Reply::json(refusal("账号或密码错误"));
        return loginReply(*member);
    }
    if (route == "c/login_website") {
        // A website account has its own name and password and only points to a member. If that
        // member does not exist, the search goes on and ends in the same refusal as a wrong
        // password.
        for (const auto& account : webAccounts_) {
            if (account.user == request.param("user") && account.password == request.param("pwd")) {
                if (Member* member = memberByAccount(account.phoneUid))
                    return loginReply(*member);
            }
        }
        return Reply::json(refusal("网站账号或密码错误"));
    }
    if (route == "c/login_community") {
        Member* member = memberByAccount(request.param("user"));
        if (!member || member->passwordMd5 != MyMD5::md5(request.param("pwd")))
            return Reply::json(refusal("账号或密码错误"));
        return loginReply(*member);
    }
    if (route == "sms/send_c_sms") {
        if (request.param("phone").size() < 11)
            return Reply::json(refusal("手机号码不正确"));
        newCode(request.param("phone"));
        return Reply::json(done("短信已发送"));
    }
    if (route == "sms/send_c_sms2") {
        auto form = decipheredKey(request);
        if (!form)
            return Reply::json(refusal("参数错误"));
        newCode(base::stringValue(*form, "phone"));
        return Reply::json(done("短信已发送"));
    }
    if (route == "c/is_registed") {
        // A known phone gets the success answer here, the reverse of registration, which refuses
        // it.
        if (memberByAccount(request.param("phone")))
            return Reply::json(done("该手机号已注册"));
        return Reply::json(refusal("该手机号未注册"));
    }
    if (route == "c/regist_auto_new") {
        auto form = decipheredKey(request);
        if (!form)
            return Reply::json(refusal("参数错误"));
        return registration(*form);
    }
    if (route == "c/regist_auto") {
        // The query is put into the same shape as a deciphered form so that both routes share
        // registration. When a key is repeated, its last value stays.
        base::Json form = base::Json::object();
        for (const auto& [key, value] : request.query)
            form[key] = value;
        return registration(form);
    }
    if (route == "c/reback_user_pwd") {
        Member* member = memberByAccount(request.param("phone"));
        if (!member)
            return Reply::json(refusal("该手机号未注册"));
        if (!codeMatches(request.param("phone"), request.param("sms_code")))
            return Reply::json(refusal("验证码错误"));
        // Erased once it has matched, so one code resets the password once; a wrong code leaves it
        // in place for another try.
        codeByPhone_.erase(request.param("phone"));
        member->passwordMd5 = MyMD5::md5(request.param("new_pwd"));
        return Reply::json(done("密码已重置"));
    }
    if (route == "c/mod_user_info") {
        Member* member = memberByAccount(request.param("phone_uid"));
        if (!member)
            return Reply::json(refusal("请先登录"));
        if (request.hasParam("code")) {
            const std::string phone = request.param("phone");
            if (!request.param("code").empty() && !codeMatches(phone, request.param("code")))
                return Reply::json(refusal("验证码错误"));
            member->record["phone"] = phone;
        }
        // An empty or absent name keeps the old one. A wrong code has already returned above, so
        // such a request changes neither phone nor name.
        if (!request.param("name").empty())
            member->record["user_name"] = request.param("name");
        return Reply::json(done("修改成功"));
    }
    if (route == "c/mod_user_pwd") {
        Member* member = memberByAccount(request.param("phone_uid"));
        // Both passwords are handled as digests on this route: the old one is compared as sent and
        // the new one stored as sent. A plain "new_pwd" would not match at the next login.
        if (!member || member->passwordMd5 != request.param("pwd"))
            return Reply::json(refusal("旧密码错误"));
        member->passwordMd5 = request.param("new_pwd");
        return Reply::json(done("修改成功"));
    }
    if (route == "c/verification_pwd") {
        Member* member = memberByAccount(request.param("user"));
        // "user" and "pwd" name the account to check, while "s_id" tells who is asking;
        // passwordChecked_ is keyed by uid. With an unknown session the password is still judged,
        // but no mark is set or withdrawn.
        if (!member || member->passwordMd5 != MyMD5::md5(request.param("pwd"))) {
            // A wrong try withdraws a right one before it.
            if (auto session = userBySession_.find(request.param("s_id")); session != userBySession_.end())
                passwordChecked_.erase(session->second);
            return Reply::json(refusal("密码错误"));
        }
        // The check clears the member's next spending only when the member's own session asked it.
        const std::string uid = base::stringValue(member->record, "phone_uid");
        // If the session of member 10 sends the right password of member 12, the answer is still
        // ok, but neither is marked.
        if (auto session = userBySession_.find(request.param("s_id"));
            session != userBySession_.end() && session->second == uid)
            passwordChecked_.insert(uid);
        return Reply::json(done("ok"));
    }
    if (route == "c/user_phone_verified") {
        // The phone and its code come enciphered as "key"; the member is the one of "uid".
        Member* member = memberByAccount(request.param("uid"));
        auto form = decipheredKey(request);
        auto session = userBySession_.find(request.param("s_id"));
        // "uid" must equal the session's member as text. memberByAccount would also find a member
        // by phone, so this comparison is what holds the request to the uid.
        if (!member || session == userBySession_.end() || session->second != request.param("uid"))
            return Reply::json(refusal("请先登录"));
        if (!form)
            return Reply::json(refusal("参数错误"));
        const std::string phone = base::optionalString(*form, "phone").value_or("");
        // A missing code reads as empty and so cannot match the six digits newCode makes.
        if (!codeMatches(phone, base::optionalString(*form, "code").value_or("")))
            return Reply::json(refusal("验证码错误"));
        codeByPhone_.erase(phone);
        member->record["phone"] = phone;
        member->record["verified"] = "1";
        return Reply::json(done("验证成功"));
    }
    if (route == "c/user_phone_mod") {
        Member* member = memberByAccount(request.param("uid"));
        auto form = decipheredKey(request);
        if (!member || !form)
            return Reply::json(refusal("参数错误"));
        member->record["phone"] = base::stringValue(*form, "phone");
        return Reply::json(done("修改成功"));
    }
    return std::nullopt;
}

} // namespace standin
