#pragma once

#include "standin/StandinServer.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace standin {

// The pictures members upload ("comm/comm_up_img"), kept for the life of the server under new 64-bit
// ids and served back like the sample's pictures ("comm/comm_img").
class UploadStore {
public:
    // A picture larger than this is refused.
    static constexpr std::size_t kMaxBytes = 10 * 1024 * 1024;
    // Ids start past 32 bits, so a client that cuts them short shows it.
    static constexpr long long kFirstId = 4294967296LL + 1001;

    // "comm/comm_up_img": the request's picture stored under a new id, answered as text/html
    // {"ret":1,"img_id":<id>}; refused with "ret" 0 without a session we issued (`sessionUser` "") or
    // without a JPEG or PNG file part. nullopt for another route.
    std::optional<Reply> answer(const Request& request, const std::string& sessionUser);
    // The stored picture of an id ("comm/comm_img"'s "id"); nullopt when none is stored under it.
    std::optional<Reply> picture(const std::string& id) const;
    std::size_t count() const;

private:
    struct Stored {
        std::string bytes;
        std::string contentType;
        std::string owner;
    };
    mutable std::mutex mutex_;
    std::map<long long, Stored> pictures_;
    long long nextId_ = kFirstId;
};

} // namespace standin
