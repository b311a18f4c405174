#pragma once

#include <optional>
#include <string>

// One attachment file: a file of the download folder, one being uploaded, or one a post page is
// downloading. Shared by the attachment pages and the downloaded-file index, so it lives here.
struct localAttachment {
    // The kind's icon image name.
    std::string AttachmentIcon;
    // The kind's extension text with its dot (".pdf"); "" for an unknown kind.
    std::string format;
    // The file name as it lies in the folder.
    std::string Name;
    // The kind text ("文档", "音乐", ...).
    std::string type;
    // The file tag of an attachment already in a post being edited.
    std::optional<std::string> UploadFormat;
    // Bytes for a file of a folder; MiB from the file tag while a download it was added for runs.
    double AttSize = 0;
    // MiB reported by the service after an upload.
    float ReturnsTheSize = 0;
    // "yyyy-MM-dd HH:mm"; none for a record added when a download starts.
    std::optional<std::string> CreateTime;
    // Lower-case hex MD5 of the file's bytes.
    std::string fileMD5;
    // 1 while a download started from a post runs, 2 once it ended; 0 for records of the folder.
    int downloadState = 0;
    std::string UrlStr;
    // Wide enough for every attachment id the service hands out.
    double AttachmentId = 0;
    std::string AttachmentPath;
    bool select = false;
    bool BtHindden = false;

    bool IsSelect() const { return select; }
    bool IsBtHindden() const { return BtHindden; }
};
