#pragma once

#include "standin/PostStore.h"
#include "standin/StandinServer.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace standin {

// The attachment files members upload ("upload/files"), kept for the life of the server under new
// 64-bit ids. A post whose text carries "[file:<id>:<MiB>]" describes them in "lbbs/post_info2" like the
// sample's attachments, "upload/get_signa" gives their address, and that address serves their bytes
// with Range, so a download can pause and resume.
class AttachmentUploadStore {
public:
    // A file larger than this is refused.
    static constexpr std::size_t kMaxBytes = 64 * 1024 * 1024;
    // Ids start past 32 bits, so a client that cuts them short shows it.
    static constexpr long long kFirstId = 4294967296LL + 7001;
    static constexpr const char* kAction = "upload/files";
    // Where the stored bytes are served: this, then the id.
    static constexpr const char* kServedPrefix = "/uploaded_files/";

    // "upload/files": the multipart part "file" stored under a new id with its file name and `owner`,
    // answered {"ret":1,"msg":"上传成功","list":[{"id":<id>,"file_size":<bytes>}]}. Refused with "ret" 0
    // and a "msg" when `owner` is nullopt (a session we did not issue), without a file part, or for a
    // file over the limit. nullopt for another route.
    std::optional<Reply> answer(const Request& request, const std::optional<std::string>& owner);
    // What a post's file tag finds of a stored file; nullopt when none is stored under the id.
    std::optional<UploadedFile> file(const std::string& id) const;
    // The bytes of a stored file at its served path, honouring Range; nullopt for another path.
    std::optional<Reply> serve(const Request& request) const;
    std::size_t count() const;
    // Who uploaded the file under the id `text` spells: a member, or "" for an upload without a
    // session; nullopt when none is stored under it.
    std::optional<std::string> ownerOf(const std::string& id) const;

private:
    struct Stored {
        std::string name;
        std::string bytes;
        std::string md5;
        std::string owner;
    };
    static std::optional<long long> idOf(const std::string& text);
    // The file under the id `text` spells, or null; the caller holds the lock.
    const std::map<long long, Stored>::value_type* entryOf(const std::string& text) const;

    mutable std::mutex mutex_;
    std::map<long long, Stored> files_;
    long long nextId_ = kFirstId;
};

} // namespace standin
