// DES decryption of any bytes: never crashes; whatever decrypts encrypts back to the same bytes.
#include "core/crypto/DesEcb.h"
#include "core/crypto/HNPUseDes.h"
#include "core/crypto/krmsg.h"

#include "base/Bundle.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz_des_decrypt {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool configured = [] {
        // Keys of the fuzzer's own, so the run does not depend on where the bundle is.
        base::Bundle::main().setInfoValue("VelmoraCipher",
            {{"krmsg_first", "fuzz-key-first-"}, {"krmsg_second", "1234"},
                {"HNPUseDes", "fuzz-key-hnp-12345"}});
        return true;
    }();
    (void)configured;

    std::string input(reinterpret_cast<const char*>(data), size);
    krmsg cipher;
    if (std::optional<std::string> plain = cipher.decryptUseDES(input)) {
        if (cipher.encryptUseDES(*plain) != input)
            std::abort();
    }
    HNPUseDes::decryptStrUseDES(input);

    // Any key: the first 8 bytes are the key, the rest the cipher text.
    if (size >= 8) {
        std::string key = input.substr(0, 8);
        std::string rest = input.substr(8);
        if (std::optional<std::string> plain = DesEcb::decrypt(key, rest, 1024)) {
            if (DesEcb::encrypt(key, *plain, 1024) != rest)
                std::abort();
        }
    }
    return 0;
}

} // namespace fuzz_des_decrypt
