/*
 * Turns a Json value into a checksummed binary file and back. Encoding walks the value twice: a
 * sizing pass that also rejects what cannot be stored, then a writing pass into one reserved
 * string, after which the header is computed from the finished payload. Decoding tests the header,
 * length and checksum first, then rebuilds the value recursively with a cursor that shrinks its
 * view of the input. Sizing, writing and reading each spell out the same tagged format, so a
 * change to one must be made in the other two.
 */
#include "base/KeyedArchive.h"

#include "base/Files.h"
#include "base/Log.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace base {

namespace {

constexpr char kMagic[4] = {'V', 'K', 'A', 'R'};
constexpr std::uint8_t kVersion = 1;
// 13 bytes in all. The fields start at offsets 0, 4, 5 and 9, which decode has written in as
// literals, so moving a field means changing header and decode together.
constexpr std::size_t kHeaderSize = 4 + 1 + 4 + 4;

// These numbers are stored in files: renumbering one would make existing archives read wrongly, so
// a new kind needs a new number.
enum Tag : std::uint8_t {
    kNull = 0,
    kFalse = 1,
    kTrue = 2,
    kInteger = 3, // zigzag varint
    kUnsigned = 4, // varint, only above INT64_MAX
    kFloat = 5, // IEEE 754 bits, little endian
    kString = 6, // varint length + bytes
    kData = 7, // varint length + bytes
    kArray = 8, // varint count + values
    kDictionary = 9, // varint count + (varint length + key bytes, value)
};

// Built at compile time. Entry n is the remainder for the single byte n, worked out bit by bit
// with the reflected CRC-32 polynomial, so crc32 can advance a byte per step.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

std::uint32_t crc32(std::string_view bytes)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
        c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void putU32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads four bytes without a bounds test, so the caller must have checked the size. The step
// through unsigned char matters: a plain char of 0x80 or above may be negative and would spread
// ones over the higher bytes.
std::uint32_t getU32(std::string_view in)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    return value;
}

// Seven bits per byte, lowest group first, with the high bit set on each byte but the last: 300
// becomes AC 02. Zero still takes one byte.
void putVarint(std::string& out, std::uint64_t value)
{
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

void putBytes(std::string& out, std::string_view bytes)
{
    putVarint(out, bytes.size());
    out.append(bytes);
}

std::size_t varintSize(std::uint64_t value)
{
    std::size_t size = 1;
    for (; value >= 0x80; value >>= 7)
        ++size;
    return size;
}

std::size_t bytesSize(std::size_t length)
{
    return varintSize(length) + length;
}

// The bytes encodeValue writes for `value`, so the file is made in one allocation; nullopt where
// encodeValue fails.
std::optional<std::size_t> encodedSize(const Json& value, int depth)
{
    if (depth > KeyedArchive::kMaxDepth)
        return std::nullopt;
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::boolean:
        return 1;
    case Json::value_t::number_integer: {
        auto n = value.get<std::int64_t>();
        // Zigzag moves the sign to the lowest bit so that small negative numbers stay short: 0,
        // -1, 1, -2 become 0, 1, 2, 3. The shift by 63 gives all ones for a negative n and zero
        // otherwise.
        return 1 + varintSize((static_cast<std::uint64_t>(n) << 1) ^ static_cast<std::uint64_t>(n >> 63));
    }
    case Json::value_t::number_unsigned: {
        auto n = value.get<std::uint64_t>();
        // Such a number is written as kInteger, so the size is that of its zigzag form, which is n
        // doubled: 100 becomes 200 and needs two bytes, not one.
        if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return 1 + varintSize(n << 1);
        return 1 + varintSize(n);
    }
    case Json::value_t::number_float:
        return 1 + 8;
    case Json::value_t::string:
        return 1 + bytesSize(value.get_ref<const std::string&>().size());
    case Json::value_t::binary:
        return 1 + bytesSize(value.get_binary().size());
    case Json::value_t::array: {
        std::size_t size = 1 + varintSize(value.size());
        for (const Json& element : value) {
            std::optional<std::size_t> part = encodedSize(element, depth + 1);
            if (!part)
                return std::nullopt;
            size += *part;
        }
        return size;
    }
    case Json::value_t::object: {
        std::size_t size = 1 + varintSize(value.size());
        for (auto it = value.begin(); it != value.end(); ++it) {
            std::optional<std::size_t> part = encodedSize(it.value(), depth + 1);
            if (!part)
                return std::nullopt;
            size += bytesSize(it.key().size()) + *part;
        }
        return size;
    }
    case Json::value_t::discarded:
        break;
    }
    return std::nullopt;
}

// Appends the tag, then the content, recursing for containers. On failure `out` keeps what was
// already appended, so the caller has to throw it away, as encode does.
bool encodeValue(std::string& out, const Json& value, int depth)
{
    if (depth > KeyedArchive::kMaxDepth)
        return false;
    switch (value.type()) {
    case Json::value_t::null:
        out += static_cast<char>(kNull);
        return true;
    case Json::value_t::boolean:
        out += static_cast<char>(value.get<bool>() ? kTrue : kFalse);
        return true;
    case Json::value_t::number_integer: {
        auto n = value.get<std::int64_t>();
        out += static_cast<char>(kInteger);
        putVarint(out, (static_cast<std::uint64_t>(n) << 1) ^ static_cast<std::uint64_t>(n >> 63));
        return true;
    }
    case Json::value_t::number_unsigned: {
        auto n = value.get<std::uint64_t>();
        // Going through the signed case gives a number one encoding whichever integer type the
        // Json holds; it reads back as signed. The depth stays the same because this is not a
        // nested value.
        if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return encodeValue(out, Json(static_cast<std::int64_t>(n)), depth);
        out += static_cast<char>(kUnsigned);
        putVarint(out, n);
        return true;
    }
    case Json::value_t::number_float: {
        double d = value.get<double>();
        std::uint64_t bits;
        // Copying the bits keeps the exact double, negative zero included. After the tag, 3.0 is
        // written as 00 00 00 00 00 00 08 40.
        std::memcpy(&bits, &d, sizeof bits);
        out += static_cast<char>(kFloat);
        for (int i = 0; i < 8; ++i)
            out += static_cast<char>((bits >> (8 * i)) & 0xFF);
        return true;
    }
    case Json::value_t::string:
        out += static_cast<char>(kString);
        putBytes(out, value.get_ref<const std::string&>());
        return true;
    case Json::value_t::binary: {
        const auto& bytes = value.get_binary();
        out += static_cast<char>(kData);
        putBytes(out, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return true;
    }
    case Json::value_t::array:
        out += static_cast<char>(kArray);
        putVarint(out, value.size());
        for (const Json& element : value) {
            if (!encodeValue(out, element, depth + 1))
                return false;
        }
        return true;
    case Json::value_t::object:
        out += static_cast<char>(kDictionary);
        putVarint(out, value.size());
        for (auto it = value.begin(); it != value.end(); ++it) {
            putBytes(out, it.key());
            if (!encodeValue(out, it.value(), depth + 1))
                return false;
        }
        return true;
    case Json::value_t::discarded:
        break;
    }
    return false;
}

// Reads one payload; every read is bounds-checked and any fault ends the whole decode.
class Reader {
public:
    explicit Reader(std::string_view in)
        : in_(in)
    {
    }

    bool atEnd() const { return in_.empty(); }

    bool byte(std::uint8_t& out)
    {
        if (in_.empty())
            return false;
        out = static_cast<std::uint8_t>(in_.front());
        in_.remove_prefix(1);
        return true;
    }

    bool varint(std::uint64_t& out)
    {
        out = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b;
            if (!byte(b))
                return false;
            // Nine bytes carry 63 bits, so the tenth may add just the top one. A tenth byte above
            // 1 holds too many bits or asks for an eleventh byte.
            if (shift == 63 && b > 1)
                return false; // would overflow 64 bits
            out |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80))
                return true;
        }
        return false;
    }

    bool bytes(std::string_view& out)
    {
        std::uint64_t length;
        // The length is compared as 64 bits before it is narrowed, so a huge one cannot shrink
        // into a plausible one where size_t is smaller. The resulting view points into the input.
        if (!varint(length) || length > in_.size())
            return false;
        out = in_.substr(0, static_cast<std::size_t>(length));
        in_.remove_prefix(static_cast<std::size_t>(length));
        return true;
    }

    bool value(Json& out, int depth)
    {
        if (depth > KeyedArchive::kMaxDepth)
            return false;
        std::uint8_t tag;
        if (!byte(tag))
            return false;
        switch (tag) {
        case kNull:
            out = nullptr;
            return true;
        case kFalse:
        case kTrue:
            out = tag == kTrue;
            return true;
        case kInteger: {
            std::uint64_t zigzag;
            if (!varint(zigzag))
                return false;
            // Undoes the zigzag. The right operand is all ones for an odd number and zero for an
            // even one, so 3 gives 1 with its bits flipped, which is -2.
            out = static_cast<std::int64_t>((zigzag >> 1) ^ (~(zigzag & 1) + 1));
            return true;
        }
        case kUnsigned: {
            std::uint64_t n;
            if (!varint(n))
                return false;
            out = n;
            return true;
        }
        case kFloat: {
            if (in_.size() < 8)
                return false;
            std::uint64_t bits = 0;
            for (int i = 0; i < 8; ++i)
                bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(in_[i])) << (8 * i);
            in_.remove_prefix(8);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            out = d;
            return true;
        }
        case kString: {
            std::string_view text;
            if (!bytes(text))
                return false;
            out = std::string(text);
            return true;
        }
        case kData: {
            std::string_view data;
            if (!bytes(data))
                return false;
            out = KeyedArchive::data(data);
            return true;
        }
        case kArray: {
            std::uint64_t count;
            if (!varint(count))
                return false;
            out = Json::array();
            // Each element takes at least one byte, so a lying count runs out of input quickly.
            for (std::uint64_t i = 0; i < count; ++i) {
                Json element;
                if (!value(element, depth + 1))
                    return false;
                out.push_back(std::move(element));
            }
            return true;
        }
        case kDictionary: {
            std::uint64_t count;
            if (!varint(count))
                return false;
            out = Json::object();
            for (std::uint64_t i = 0; i < count; ++i) {
                std::string_view key;
                Json element;
                if (!bytes(key) || !value(element, depth + 1))
                    return false;
                // Our writer never repeats a key; a repeated one means a forged file.
                if (!out.emplace(std::string(key), std::move(element)).second)
                    return false;
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    std::string_view in_;
};

std::string header(std::string_view payload)
{
    std::string out(kMagic, sizeof kMagic);
    out += static_cast<char>(kVersion);
    putU32(out, static_cast<std::uint32_t>(payload.size()));
    putU32(out, crc32(payload));
    return out;
}

} // namespace

// The payload is not parsed here, so a frame can pass the length and checksum tests in decode and
// still be refused by Reader.
std::string KeyedArchive::frame(std::string_view payload)
{
    std::string out = header(payload);
    out.append(payload);
    return out;
}

std::optional<std::string> KeyedArchive::encode(const ArchiveValue& value, std::string_view rootKey)
{
    // The whole file in one allocation: the payload after room for the header, which then goes in
    // place. Growing the text as it is written, then framing it, would copy it twice.
    std::optional<std::size_t> valueSize = encodedSize(value, 1);
    if (!valueSize)
        return std::nullopt;
    // Tag, count of one, key, value. For a null under "root" that is 1 + 1 + 5 + 1 = 8 bytes, and
    // 21 with the header. The limit below comes from the 32-bit length field.
    const std::size_t payloadSize = 1 + varintSize(1) + bytesSize(rootKey.size()) + *valueSize;
    if (payloadSize > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    std::string out;
    out.reserve(kHeaderSize + payloadSize);
    out.append(kHeaderSize, '\0');
    out += static_cast<char>(kDictionary);
    putVarint(out, 1);
    putBytes(out, rootKey);
    if (!encodeValue(out, value, 1))
        return std::nullopt;
    // The checksum covers the whole payload, so it can be taken only now. The result is exactly
    // kHeaderSize long, so the replace overwrites the zeros without shifting the payload.
    const std::string head = header(std::string_view(out).substr(kHeaderSize));
    out.replace(0, kHeaderSize, head);
    return out;
}

std::optional<ArchiveValue> KeyedArchive::decode(std::string_view bytes, std::string_view rootKey)
{
    // The size test has to come first: it lets the magic, the version and the two fields at 5 and
    // 9 be read without further bounds tests.
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0
        || static_cast<std::uint8_t>(bytes[4]) != kVersion)
        return std::nullopt;
    std::string_view payload = bytes.substr(kHeaderSize);
    // The length must match exactly, so a cut file and one with extra bytes both fail before a
    // checksum is computed.
    if (getU32(bytes.substr(5)) != payload.size() || getU32(bytes.substr(9)) != crc32(payload))
        return std::nullopt;

    Reader reader(payload);
    Json root;
    // The root starts at depth 0, which puts the value under rootKey at depth 1, where encode
    // starts counting too. Bytes left over after the root are a failure even when the checksum
    // holds.
    if (!reader.value(root, 0) || !reader.atEnd() || !root.is_object())
        return std::nullopt;
    auto it = root.find(std::string(rootKey));
    if (it == root.end())
        return std::nullopt;
    return std::move(*it);
}

bool KeyedArchive::archiveRootObject(
    const ArchiveValue& value, const std::string& path, std::string_view rootKey, WriteSync sync)
{
    // Encoding comes before the write, so a value that cannot be encoded leaves an existing file
    // as it was. A payload too long for the header's length field ends here too.
    std::optional<std::string> bytes = encode(value, rootKey);
    if (!bytes) {
        log(LogLevel::Warning, "cannot archive to ", path, ": value too deep or not archivable");
        return false;
    }
    return writeFileAtomically(path, *bytes, sync);
}

std::optional<ArchiveValue> KeyedArchive::unarchiveObjectWithFile(
    const std::string& path, std::string_view rootKey)
{
    std::optional<std::string> bytes = readFile(path);
    if (!bytes)
        return std::nullopt;
    // A file that cannot be read has already returned without a warning from here; only bytes that
    // were read but gave no value are reported.
    std::optional<ArchiveValue> value = decode(*bytes, rootKey);
    if (!value)
        log(LogLevel::Warning, "archive ", path, " is damaged or has no \"", rootKey, "\"");
    return value;
}

ArchiveValue KeyedArchive::data(std::string_view bytes)
{
    return Json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::optional<std::string> KeyedArchive::bytes(const ArchiveValue& value)
{
    if (!value.is_binary())
        return std::nullopt;
    const auto& bytes = value.get_binary();
    return std::string(bytes.begin(), bytes.end());
}

} // namespace base
