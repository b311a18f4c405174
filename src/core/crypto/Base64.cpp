/*
 * Converts between bytes and Base64 text. Decoding goes over the text twice: the first pass
 * rejects bad characters and misplaced padding, so the second can pack six-bit values into bytes
 * without checking again. Both passes must skip line breaks in the same way, which is why they
 * share lineBreakAt. The decoding table is built at compile time from the alphabet the encoder
 * writes with.
 */
#include "core/crypto/Base64.h"

#include <array>
#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Both markers lie above 63, so they cannot be mistaken for a six-bit value.
constexpr uint8_t kInvalid = 0xFF;
constexpr uint8_t kPad = 0xFE;

constexpr std::array<uint8_t, 256> makeTable()
{
    std::array<uint8_t, 256> table{};
    for (auto& entry : table)
        entry = kInvalid;
    for (int i = 0; i < 64; ++i)
        table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<uint8_t>(i);
    table[static_cast<uint8_t>('=')] = kPad;
    return table;
}

constexpr std::array<uint8_t, 256> kTable = makeTable();

// Length of the line break at `i` (CR LF or LF), 0 when there is none.
size_t lineBreakAt(std::string_view text, size_t i)
{
    if (text[i] == '\n')
        return 1;
    // A CR without its LF is no line break; it then fails the table lookup and makes the text
    // invalid.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        return 2;
    return 0;
}

} // namespace

std::string Base64::decodeString(std::string_view text)
{
    // First pass: validate and count the significant characters.
    size_t significant = 0;
    int pads = 0;
    for (size_t i = 0; i < text.size();) {
        if (size_t skip = lineBreakAt(text, i)) {
            i += skip;
            continue;
        }
        // The cast to uint8_t keeps the index within 0 to 255 where char is signed.
        uint8_t code = kTable[static_cast<uint8_t>(text[i])];
        if (code == kInvalid)
            return {};
        if (code == kPad) {
            if (++pads > 2)
                return {};
        } else if (pads > 0) {
            // Once a pad has been seen, only more padding or line breaks may follow.
            return {};
        }
        ++significant;
        ++i;
    }
    if (significant == 0)
        return {};
    // Six bits per character, rounded up to bytes. Pads count too, so this is an upper bound:
    // "TQ==" gives (24 + 7) / 8 = 3 but decodes to one byte.
    size_t capacity = (6 * significant + 7) / 8;

    // Second pass: every group of four characters gives one byte less than its data characters.
    std::string out;
    out.reserve(capacity);
    uint8_t group[4];
    int data = 0;
    // filled counts pads as well, data only the values stored in group. "TQ==" reaches filled 4
    // with data 2, so flush writes the single byte "M".
    int filled = 0;
    auto flush = [&] {
        if (data >= 2)
            out.push_back(static_cast<char>((group[0] << 2) | (group[1] >> 4)));
        if (data >= 3)
            out.push_back(static_cast<char>((group[1] << 4) | (group[2] >> 2)));
        if (data >= 4)
            out.push_back(static_cast<char>((group[2] << 6) | group[3]));
        data = 0;
        filled = 0;
    };
    for (size_t i = 0; i < text.size();) {
        if (size_t skip = lineBreakAt(text, i)) {
            i += skip;
            continue;
        }
        uint8_t code = kTable[static_cast<uint8_t>(text[i++])];
        if (code != kPad)
            group[data++] = code;
        if (++filled == 4)
            flush();
    }
    // Writes the last group of text sent without padding: "TWE" still gives "Ma". After a complete
    // group data is 0 and this adds nothing.
    flush();
    if (out.size() > capacity)
        out.resize(capacity);
    return out;
}

std::string Base64::encode(std::string_view bytes)
{
    // Written through a pointer into a buffer of the final size: the hot path of every enciphered
    // request field.
    std::string out((bytes.size() + 2) / 3 * 4, '\0');
    char* o = out.data();
    const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes form one 24-bit number, which is cut into four six-bit indexes from the top
        // down.
        const uint32_t n = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
        o[0] = kAlphabet[(n >> 18) & 63];
        o[1] = kAlphabet[(n >> 12) & 63];
        o[2] = kAlphabet[(n >> 6) & 63];
        o[3] = kAlphabet[n & 63];
        o += 4;
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The missing low bytes stay zero. A lone "M" is 77 << 16, which gives the indexes 19 and
        // 16, so the result is "TQ==".
        uint32_t n = uint32_t(in[i]) << 16;
        if (rest == 2)
            n |= uint32_t(in[i + 1]) << 8;
        o[0] = kAlphabet[(n >> 18) & 63];
        o[1] = kAlphabet[(n >> 12) & 63];
        o[2] = rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        o[3] = '=';
    }
    return out;
}
