#pragma once

#include "base/Files.h"
#include "base/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace base {

// An archived value: dictionaries (in key order), arrays, text, integers, floats, flags, data and
// null. Integers and floats stay apart (12 stays an integer, 3.0 stays a float); data is a binary
// Json (see KeyedArchive::data).
using ArchiveValue = Json;

// Archives of one or more values by key in a small binary file:
//   "VKAR" | version (1 byte) | payload length (u32 LE) | CRC-32 of the payload (u32 LE) | payload
// The payload is one tagged value, a dictionary from key to archived value. A file that is
// truncated, damaged or of another version reads as nothing, never as part of a value.
class KeyedArchive {
public:
    // Nesting deeper than this is neither written nor read.
    static constexpr int kMaxDepth = 256;

    // Writes {rootKey: value} to `path` atomically.
    static bool archiveRootObject(const ArchiveValue& value, const std::string& path,
        std::string_view rootKey = "root", WriteSync sync = WriteSync::ToDisk);
    // The value under `rootKey`; nullopt when the file is missing, damaged or has no such key.
    static std::optional<ArchiveValue> unarchiveObjectWithFile(
        const std::string& path, std::string_view rootKey = "root");

    // The file bytes for {rootKey: value}; nullopt for a value too deep or not archivable.
    static std::optional<std::string> encode(const ArchiveValue& value, std::string_view rootKey = "root");
    static std::optional<ArchiveValue> decode(std::string_view bytes, std::string_view rootKey = "root");
    // Puts the header and checksum around a payload (tests and the fuzzer build hostile payloads).
    static std::string frame(std::string_view payload);

    static ArchiveValue data(std::string_view bytes);
    // The bytes of a data value; nullopt for any other value.
    static std::optional<std::string> bytes(const ArchiveValue& value);
};

} // namespace base
