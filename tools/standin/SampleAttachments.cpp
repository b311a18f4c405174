/*
 * Supplies attachment bytes, either made up from the size written in the path or read from the
 * sample's folder. generatedMiB decides which: a path it does not accept falls through to the file
 * read in sampleAttachmentBytes and gives nullopt in generatedAttachment.
 */
#include "standin/SampleAttachments.h"

#include "standin/SampleCommunity.h"

#include <charconv>
#include <random>

namespace standin {

namespace {

constexpr std::string_view kGenerated = "attachments/generated/";
constexpr long kMaxGeneratedMiB = 64;

std::optional<long> generatedMiB(std::string_view path)
{
    if (!path.starts_with(kGenerated))
        return std::nullopt;
    std::string_view rest = path.substr(kGenerated.size());
    long mib = 0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), mib);
    // "5-clip.zip" parses as 5, since reading stops at the dash. Sizes 1 to 64 pass; 0, 65 or a
    // further slash do not.
    if (error != std::errc() || end == rest.data() || mib <= 0 || mib > kMaxGeneratedMiB
        || rest.find('/') != std::string_view::npos)
        return std::nullopt;
    return mib;
}

std::string generatedBytes(long mib)
{
    // Seeding with the size gives the same bytes on each call, so a resumed download fits the part
    // already fetched.
    std::mt19937 random(static_cast<unsigned>(mib));
    std::string bytes(static_cast<size_t>(mib) * 1024 * 1024, '\0');
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        const std::uint32_t word = random();
        bytes[i] = static_cast<char>(word);
        bytes[i + 1] = static_cast<char>(word >> 8);
        bytes[i + 2] = static_cast<char>(word >> 16);
        bytes[i + 3] = static_cast<char>(word >> 24);
    }
    return bytes;
}

} // namespace

std::optional<std::string> sampleAttachmentBytes(const std::filesystem::path& filesFolder, std::string_view path)
{
    if (auto mib = generatedMiB(path))
        return generatedBytes(*mib);
    return readFile(filesFolder / std::filesystem::path(std::string(path)));
}

std::optional<GeneratedAttachment> generatedAttachment(std::string_view requestPath)
{
    if (!requestPath.starts_with('/'))
        return std::nullopt;
    auto mib = generatedMiB(requestPath.substr(1));
    if (!mib)
        return std::nullopt;
    return GeneratedAttachment{generatedBytes(*mib), static_cast<double>(*mib)};
}

} // namespace standin
