#pragma once

#include "support/ServiceTest.h"

#include <httplib.h>

#include <chrono>
#include <functional>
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
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        return client;
    }

    // Waits (real time) for the server's worker threads.
    static bool eventually(const std::function<bool()>& done, double seconds = 5)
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

} // namespace velmora::test
