// One GET of an action through NetRequest (common parameters read from the session store each time)
// against the platform HTTP client's GET of the same loopback endpoint with the same parameters.
#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "core/store/SQLDataBase.h"

#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "net/HttpClient.h"
#include "standin/StandinServer.h"

#include "Pair.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace net_request_bench {

namespace {

constexpr const char* kAction = "lbbs/bbs_info";

// A stand-in service and a session, set up once.
class Service {
public:
    static Service& shared()
    {
        static Service service;
        return service;
    }

    bool ok() const { return ok_; }
    // The stand-in keeps every request it saw; each run starts from none.
    void forget() { server_->clearRequests(); }

private:
    Service()
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "velmora-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        setenv("VELMORA_HOME", pattern.c_str(), 1);
        server_ = std::make_unique<standin::Server>();
        if (!server_->start("127.0.0.1", 0))
            return;
        server_->on(kAction, [](const standin::Request&) {
            return standin::Reply::json({{"ret", 1}, {"msg", "ok"}, {"list", base::Json::array()}});
        });
        ApiUrl::setServiceHost(server_->hostPort());
        SQLDataBase().save({{"phone_uid", "20001"}, {"session_id", "bench-session"}, {"safe_md5", "m"}});
        ok_ = true;
    }

    std::unique_ptr<standin::Server> server_;
    bool ok_ = false;
};

const base::Json kParameters = {{"id", "12"}, {"begin", "0"}, {"plen", "15"}};

// Runs the main loop until `done`; false on a time-out.
bool waitFor(const bool& done)
{
    base::RunLoop::main().runUntil([&] { return done; }, 10);
    return done;
}

const bench::Pair kNetRequestGet("netrequest-get", [] {
    Service& service = Service::shared();
    if (!service.ok())
        return bench::Sides{{}, {}, "no stand-in service"};
    service.forget();
    // The anchor sends what NetRequest would, prepared once.
    net::HttpParams params;
    const base::Json merged = NetRequest::commonParameters(kAction, kParameters);
    for (const auto& [key, value] : merged.items())
        params.emplace_back(key, base::stringValue(value));
    return bench::Sides{[] {
                            bool ok = false, done = false;
                            NetRequest::urlStr(
                                kAction, kParameters,
                                [&](const base::Json&) {
                                    ok = true;
                                    done = true;
                                },
                                [&](const net::HttpError&) { done = true; });
                            return waitFor(done) && ok;
                        },
        [params, url = ApiUrl::baseUrlStr()] {
            bool ok = false, done = false;
            net::HttpRequest request = net::HttpRequest::get(url, params);
            request.timeout = NetRequest::kTimeout;
            request.acceptableContentTypes
                = {"application/json", "text/json", "text/javascript", "text/html"};
            request.parseJson = true;
            net::HttpClient::shared().send(std::move(request), [&](const net::HttpResponse& response) {
                ok = response.ok() && response.json;
                done = true;
            });
            return waitFor(done) && ok;
        }};
});

} // namespace

} // namespace net_request_bench
