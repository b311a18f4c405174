#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

// Sample attachments too large to keep in the tree are made when asked for: a path
// "attachments/generated/<MiB>-<anything>" serves that many MiB of fixed bytes. Every other path reads
// the file under the sample's files folder.
std::optional<std::string> sampleAttachmentBytes(const std::filesystem::path& filesFolder, std::string_view path);

// The generated attachment a request path names ("/attachments/generated/..."), paced at about 1 MiB a
// second so a download can be watched, paused and continued. nullopt for any other path.
struct GeneratedAttachment {
    std::string bytes;
    double pace = 0;
};
std::optional<GeneratedAttachment> generatedAttachment(std::string_view requestPath);

} // namespace standin
