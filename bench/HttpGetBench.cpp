// One GET of a small JSON reply through the platform HTTP client (sent from the main loop, completed
// on it) against a plain libcurl GET on a reused easy handle, both from the same loopback stand-in.
#include "base/RunLoop.h"
#include "net/HttpClient.h"
#include "standin/StandinServer.h"

#include "Pair.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <string>

namespace http_get_bench {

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
    // The stand-in keeps every request it saw; each run starts from none.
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

size_t appendBody(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// A plain libcurl GET on one reused easy handle.
class CurlGet {
public:
    explicit CurlGet(const std::string& url)
        : easy_(curl_easy_init(), &curl_easy_cleanup)
    {
        curl_easy_setopt(easy_.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy_.get(), CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_.get(), CURLOPT_WRITEFUNCTION, &appendBody);
        curl_easy_setopt(easy_.get(), CURLOPT_WRITEDATA, &body_);
    }

    bool get()
    {
        body_.clear();
        long status = 0;
        bool ok = curl_easy_perform(easy_.get()) == CURLE_OK;
        curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
        benchmark::DoNotOptimize(body_.data());
        return ok && status == 200;
    }

private:
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy_;
    std::string body_;
};

const bench::Pair kHttpGet("http-get", [] {
    Endpoint& endpoint = Endpoint::shared();
    if (!endpoint.ok())
        return bench::Sides{{}, {}, "no stand-in service"};
    endpoint.forget();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    auto curl = std::make_shared<CurlGet>(endpoint.url());
    return bench::Sides{[url = endpoint.url()] {
                            bool ok = false, done = false;
                            net::HttpClient::shared().send(
                                net::HttpRequest::get(url), [&](const net::HttpResponse& response) {
                                    ok = response.ok();
                                    done = true;
                                });
                            base::RunLoop::main().runUntil([&] { return done; }, 10);
                            return ok;
                        },
        [curl] { return curl->get(); }};
});

} // namespace

} // namespace http_get_bench
