#pragma once

#include "support/ServiceTest.h"

#include "net/HttpClient.h"
#include "net/HttpResponse.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace velmora::test {

// The upload tests' fixture: an upload run to its end against the stand-in service, and the
// text/html replies its upload actions answer with.
class UploadTest : public ServiceTest {
protected:
    struct Result {
        bool done = false;
        std::optional<std::string> tag;
        std::optional<net::HttpError> error;
    };
    using Completion
        = std::function<void(const std::optional<std::string>& tag, const std::optional<net::HttpError>& error)>;
    // Begins one upload that ends by calling the completion it is given.
    using Start = std::function<void(Completion completion)>;

    Result upload(const Start& start)
    {
        Result result;
        start([&](const std::optional<std::string>& tag, const std::optional<net::HttpError>& error) {
            result = {true, tag, error};
        });
        pumpUntil([&] { return result.done; });
        return result;
    }

    // The last progress report of an upload.
    struct ProgressSeen {
        int64_t lastSent = 0;
        int64_t lastExpected = -1;
        std::function<void(int64_t, int64_t, int64_t)> report()
        {
            return [this](int64_t, int64_t sent, int64_t expected) {
                lastSent = sent;
                lastExpected = expected;
            };
        }
    };

    // A reply of the service and what the upload makes of it: the tag, or an error of that code.
    struct ReplyCase {
        const char* name;
        standin::Reply reply;
        std::optional<std::string> tag;
        std::optional<net::HttpErrorCode> error;
    };
    // Each case's reply in turn answers `action` to an upload `start` begins.
    void expectOutcomes(const std::string& action, std::span<const ReplyCase> cases, const Start& start)
    {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            server().enqueue(action, c.reply);
            Result result = upload(start);
            EXPECT_EQ(result.tag, c.tag);
            EXPECT_EQ(result.error.has_value(), c.error.has_value());
            if (result.error && c.error) {
                EXPECT_EQ(result.error->code, *c.error) << net::toString(result.error->code);
            }
        }
    }

    // An upload started without a completion still reaches the service and ends.
    bool pumpUntilSent()
    {
        return pumpUntil(
            [&] { return net::HttpClient::shared().activeCount() == 0 && !server().requests().empty(); });
    }

    static standin::Reply html(const std::string& body) { return standin::Reply::text(body, "text/html"); }
};

} // namespace velmora::test
