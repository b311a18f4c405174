// One GET of a small JSON reply through the platform HTTP client (sent from the main loop, completed
// on it) against a plain libcurl GET on a reused easy handle, both from the same loopback stand-in.
#include "base/RunLoop.h"
#include "net/HttpClient.h"
#include "standin/StandinServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <string>

namespace {

constexpr const char* kPath = "/bench/http-get";

class Endpoint {
public:
    static Endpoint& shared()
    {
        static Endpoint endpoint;
        return endpoint;
    }

    bool ok() const { return ok_; }
    const std::string& url() const { return url_; }
    // The stand-in keeps every request it saw; a long run must not grow it without bound.
    void forget() { server_.clearRequests(); }

private:
    Endpoint()
    {
        if (!server_.start("127.0.0.1", 0))
            return;
        server_.on(kPath, [](const standin::Request&) {
            return standin::Reply::json(
                {{"ret", 1}, {"msg", "ok"}, {"data", {{"id", 42}, {"name", "频道"}}}});
        });
        url_ = "http://" + server_.hostPort() + kPath;
        ok_ = true;
    }

    standin::Server server_;
    std::string url_;
    bool ok_ = false;
};

void BM_http_get_ours(benchmark::State& state)
{
    Endpoint& endpoint = Endpoint::shared();
    if (!endpoint.ok()) {
        state.SkipWithError("no stand-in service");
        return;
    }
    base::RunLoop& loop = base::RunLoop::main();
    net::HttpClient& client = net::HttpClient::shared();
    int failures = 0;
    for (auto _ : state) {
        bool done = false;
        client.send(net::HttpRequest::get(endpoint.url()), [&](const net::HttpResponse& response) {
            failures += response.ok() ? 0 : 1;
            done = true;
        });
        loop.runUntil([&] { return done; }, 10);
    }
    endpoint.forget();
    if (failures)
        state.SkipWithError("requests failed");
}
BENCHMARK(BM_http_get_ours)->UseRealTime();

size_t appendBody(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void BM_http_get_anchor(benchmark::State& state)
{
    Endpoint& endpoint = Endpoint::shared();
    if (!endpoint.ok()) {
        state.SkipWithError("no stand-in service");
        return;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
    std::string body;
    curl_easy_setopt(easy.get(), CURLOPT_URL, endpoint.url().c_str());
    curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &body);
    int failures = 0;
    for (auto _ : state) {
        body.clear();
        long status = 0;
        if (curl_easy_perform(easy.get()) != CURLE_OK)
            ++failures;
        curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
        failures += status == 200 ? 0 : 1;
        benchmark::DoNotOptimize(body.data());
    }
    endpoint.forget();
    if (failures)
        state.SkipWithError("requests failed");
}
BENCHMARK(BM_http_get_anchor)->UseRealTime();

} // namespace
