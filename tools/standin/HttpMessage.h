#pragma once

#include "standin/StandinServer.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The pieces of HTTP the stand-in reads itself, so that field order and raw bytes survive.
namespace standin {

// Percent-decoding; a malformed escape is kept as written.
std::string urlDecode(std::string_view text, bool plusIsSpace = true);

// "a=1&b=%E4%B8%AD" → fields in the order written, decoded.
std::vector<std::pair<std::string, std::string>> parseUrlEncoded(std::string_view text);

// The parts of a multipart/form-data body in order; nullopt when the boundary or the body is malformed.
std::optional<std::vector<Part>> parseMultipart(std::string_view body, std::string_view contentType);

// Fills the query of `request` from the request target ("/path?a=1") and its form fields and parts from
// the body, as its Content-Type header says.
void readFields(Request& request, std::string_view target);

// One "Range: bytes=..." request against `size` bytes. Several ranges or a malformed header ask for the
// whole resource, as HTTP allows a server to answer them.
struct ByteRange {
    enum Kind { Whole, Partial, Unsatisfiable };
    Kind kind = Whole;
    std::size_t first = 0;
    std::size_t last = 0; // inclusive
};
ByteRange parseRange(std::string_view header, std::size_t size);

// `bytes` as a download: 200 with Accept-Ranges, 206 with Content-Range for a satisfiable range of
// `rangeHeader`, 416 otherwise.
Reply bytesReply(const std::string& bytes, const std::string& contentType, std::string_view rangeHeader);

} // namespace standin
