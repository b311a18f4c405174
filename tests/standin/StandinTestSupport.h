#pragma once

#include "support/SampleSecrets.h"
#include "support/ServiceTest.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "base/JsonValue.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace velmora::test {

// A plain HTTP client of the stand-in, independent of the platform's own.
class StandinTest : public ServiceTest {
protected:
    httplib::Client client()
    {
        httplib::Client client("127.0.0.1", server().port());
        // Targets go out exactly as written: the tests encode them themselves.
        client.set_url_encode(false);
        // Generous limits: they only guard against a hang, and a loaded machine with the sanitizers
        // takes seconds to draw and encode the large sample pictures.
        client.set_connection_timeout(60);
        client.set_read_timeout(60);
        return client;
    }

    // Waits (real time) for the server's worker threads; the limit only guards against a hang.
    static bool eventually(const std::function<bool()>& done, double seconds = 60)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
};

// The stand-in with the sample community loaded, called as the client calls its API.
class SampleTest : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        server().loadSample(folder());
    }

    static std::string folder() { return base::Bundle::main().folder() + "/sample"; }

    // A form POST to the API base, the action and key in the query as the client sends them.
    base::Json call(const std::string& action, httplib::Params params, const std::string& session = "")
    {
        if (!session.empty())
            params.emplace("s_id", session);
        auto reply = client().Post("/10001?action=" + action + "&secret_key=sample", params);
        if (!reply)
            return nullptr;
        return base::parseJson(reply->body).value_or(base::Json());
    }

    // A fresh session of a sample member ("20001" manages the channels, "20002" does not).
    std::string sessionOf(const std::string& member)
    {
        return base::stringValue(
            call("comm/get_udid_session", {{"udid", member}, {"safe_md5", sampleSafe(member)}}),
            "session_id");
    }
    // The session of a registered device: nobody logged in.
    std::string deviceSession()
    {
        return base::stringValue(call("comm/get_udid_info", {{"imei", "device-under-test"}}), "session_id");
    }

    // The path on the stand-in of the address an "upload/get_signa" reply gives; nullopt, and a failure,
    // for a refusal or an address elsewhere.
    std::optional<std::string> downloadPath(const base::Json& key)
    {
        const std::string address = base::stringValue(key, "download_url");
        const std::string prefix = "http://" + server().hostPort();
        EXPECT_EQ(base::intValue(key, "ret"), 1) << key.dump();
        EXPECT_EQ(address.rfind(prefix, 0), 0u) << address;
        if (base::intValue(key, "ret") != 1 || address.rfind(prefix, 0) != 0)
            return std::nullopt;
        return address.substr(prefix.size());
    }
};

} // namespace velmora::test
