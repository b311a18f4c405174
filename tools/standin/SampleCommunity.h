#pragma once

#include "standin/StandinServer.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace standin {

// The sample community that `./run` talks to. A folder of fixtures:
//   actions/<action, "/" written "__">.json  reply body of an API action ("comm__get_udid_info.json")
//   paths/<path, "/" written "__">.json      reply body of another service's path ("wallet__user__info.json")
//   files/<path>                             bytes served at that path, with ranges ("files/img/a.jpg")
//   members.json                             {"members": [...]}, each the record a login stores (no
//                                            session): their ids may renew sessions like devices'
// A reply the service sends as text/html (JSON text all the same) is a ".html" file in place of ".json".
// Device registration and session renewal keep state, so they are answered here; their fixtures, when
// present, give the other fields of the reply.
class SampleCommunity {
public:
    // Fixtures name the stand-in's own address as "{{host}}"; `hostPort` gives it when they are read
    // (the port is known only once the server listens).
    SampleCommunity(std::string folder, std::function<std::string()> hostPort);

    // The sample's answer, or nullopt when it has none.
    std::optional<Reply> answer(const Request& request);
    // The phone_uid whose current session the request carries in "s_id"; "" for none we issued.
    std::string sessionUser(const Request& request) const;

private:
    Reply registerDevice(const Request& request);
    Reply renewSession(const Request& request);
    std::optional<base::Json> fixture(const std::string& subfolder, const std::string& route) const;
    std::optional<Reply> fixtureReply(const std::string& subfolder, const std::string& route) const;
    std::optional<Reply> file(const Request& request) const;
    // Issues a fresh session for `phoneUid`, ending its previous one. Caller holds mutex_.
    std::string issueSession(const std::string& phoneUid);

    // A fixture's text with "{{host}}" filled in.
    std::optional<std::string> readFixture(const std::string& subfolder, const std::string& file) const;

    std::string folder_;
    std::function<std::string()> hostPort_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> userByDevice_;
    std::set<std::string> users_;
    std::map<std::string, std::string> sessionByUser_;
    std::map<std::string, std::string> userBySession_;
    long long nextUser_ = 100001;
};

} // namespace standin
