#pragma once

#include <cstdint>

namespace velmora::test {

// A port on 127.0.0.1 where every connect is refused: a socket bound there that never listens. Held
// for the test's life, so no other process can take the port meanwhile, as it could a port freed by a
// closed listener.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

} // namespace velmora::test
