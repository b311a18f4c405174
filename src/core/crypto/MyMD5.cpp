/*
 * Computes MD5 digests as hex text through OpenSSL's EVP interface. Each call makes its own
 * context with newDigest, feeds it the bytes and ends in finish, so calls share no state. On
 * failure the in-memory forms return an empty string.
 */
#include "core/crypto/MyMD5.h"

#include "base/Files.h"
#include "base/Text.h"

#include <openssl/evp.h>

#include <memory>

namespace {

struct DigestDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Digest = std::unique_ptr<EVP_MD_CTX, DigestDeleter>;

Digest newDigest()
{
    // A failed setup also drops the context, so callers need to test only for null.
    Digest digest(EVP_MD_CTX_new());
    if (digest && EVP_DigestInit_ex(digest.get(), EVP_md5(), nullptr) != 1)
        digest.reset();
    return digest;
}

std::optional<std::string> finish(EVP_MD_CTX* digest)
{
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(digest, bytes, &length) != 1)
        return std::nullopt;
    // Only the first length bytes are filled, 16 for MD5; the rest of the buffer is spare room.
    return base::hexEncode(std::span<const unsigned char>(bytes, length));
}

} // namespace

std::string MyMD5::md5(std::string_view text)
{
    // Without a NUL, find gives npos and substr keeps the whole text.
    return md5OfBytes(text.substr(0, text.find('\0')));
}

std::string MyMD5::md5OfBytes(std::string_view bytes)
{
    Digest digest = newDigest();
    if (!digest || EVP_DigestUpdate(digest.get(), bytes.data(), bytes.size()) != 1)
        return {};
    return finish(digest.get()).value_or(std::string());
}

std::optional<std::string> MyMD5::md5OfFile(const std::string& path)
{
    Digest digest = newDigest();
    if (!digest)
        return std::nullopt;
    bool ok = true;
    bool read = base::readFileChunks(path, 8192, [&](std::string_view chunk) {
        ok = EVP_DigestUpdate(digest.get(), chunk.data(), chunk.size()) == 1;
        return ok;
    });
    // ok is tested beside read, so a failed digest update gives nullopt whatever the file reader
    // reports.
    if (!read || !ok)
        return std::nullopt;
    return finish(digest.get());
}
