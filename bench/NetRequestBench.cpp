// One GET of an action through NetRequest (common parameters read from the session store each time)
// against the platform HTTP client's GET of the same loopback endpoint with the same parameters.
#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/SQLDataBase.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "net/HttpClient.h"
#include "standin/StandinServer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr const char* kAction = "lbbs/bbs_info";

// A stand-in service and a session, set up once for both benchmarks.
class Service {
public:
    static Service& shared()
    {
        static Service service;
        return service;
    }

    bool ok() const { return ok_; }
    // The stand-in keeps every request it saw; a long run must not grow it without bound.
    void forgetEvery(int& counter)
    {
        if (++counter % 1024 == 0)
            server_->clearRequests();
    }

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
        base::Bundle::main().setServiceHost(server_->hostPort());
        SQLDataBase().save({{"phone_uid", "20001"}, {"session_id", "bench-session"}, {"safe_md5", "m"}});
        ok_ = true;
    }

    std::unique_ptr<standin::Server> server_;
    bool ok_ = false;
};

void waitFor(const bool& done)
{
    base::RunLoop::main().runUntil([&] { return done; }, 10);
}

const base::Json kParameters = {{"id", "12"}, {"begin", "0"}, {"plen", "15"}};

void BM_netrequest_get_ours(benchmark::State& state)
{
    if (!Service::shared().ok()) {
        state.SkipWithError("no stand-in service");
        return;
    }
    int counter = 0;
    for (auto _ : state) {
        Service::shared().forgetEvery(counter);
        bool done = false;
        NetRequest::urlStr(
            kAction, kParameters, [&](const base::Json&) { done = true; },
            [&](const net::HttpError&) { done = true; });
        waitFor(done);
    }
}
BENCHMARK(BM_netrequest_get_ours)->UseRealTime();

void BM_netrequest_get_anchor(benchmark::State& state)
{
    if (!Service::shared().ok()) {
        state.SkipWithError("no stand-in service");
        return;
    }
    net::HttpParams params;
    const base::Json merged = NetRequest::commonParameters(kAction, kParameters);
    for (const auto& [key, value] : merged.items())
        params.emplace_back(key, base::stringValue(value));
    const std::string url = ApiUrl::baseUrlStr();
    int counter = 0;
    for (auto _ : state) {
        Service::shared().forgetEvery(counter);
        bool done = false;
        net::HttpRequest request = net::HttpRequest::get(url, params);
        request.timeout = NetRequest::kTimeout;
        request.acceptableContentTypes = {"application/json", "text/json", "text/javascript", "text/html"};
        request.parseJson = true;
        net::HttpClient::shared().send(std::move(request), [&](const net::HttpResponse&) { done = true; });
        waitFor(done);
    }
}
BENCHMARK(BM_netrequest_get_anchor)->UseRealTime();

} // namespace
