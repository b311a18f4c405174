#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct localAttachment;

// The attachment kinds by file name, the two folders of attachment files in the caches folder, and
// their file removal. Every subsystem that shows, stores or indexes attachment files uses these, the
// downloaded-file index of the service core included, so they live at this layer.
class AttachmentType {
public:
    // The kind of a file name.
    struct Kind {
        // The matching extension with its dot (".pdf"); "" when none matches.
        std::string Format;
        // "文档", "音乐", "视频", "图片", "压缩文件", "安装包" or "其它".
        std::string type;
        // The icon image name.
        std::string imagename;

        bool operator==(const Kind&) const = default;
    };

    struct RemoveResult {
        bool Succeff = false;
        // Why the removal failed; "" when it succeeded.
        std::string failure;
    };

    // The first row of the kind table whose extension occurs anywhere in the lower-cased name.
    static Kind AttachmentTypeWithAttachmentName(std::string_view name);

    // caches/download and caches/MusicCache, created when missing (a failure is not reported).
    static std::string GetDownloadPath();
    static std::string GetMusicCachePath();

    // A file of the folder: the name from outside is made safe first, so the path stays inside.
    static std::string downloadPathForName(std::string_view name);
    static std::string musicCachePathForName(std::string_view name);

    // The record of a file whose download into the download folder starts: named `name` (already a
    // safe file name), its path and kind, the size and checksum given, marked downloading.
    static std::shared_ptr<localAttachment> downloadingRecord(
        const std::string& name, double size, const std::string& md5);

    // The date (seconds since 1970) in the pattern and the client's time zone; "" for no date.
    static std::string TimeWithFormat(std::string_view format, std::optional<double> date);

    // Removes the file or folder at `path`. Only what lies inside the download or the music-cache
    // folder is removed; anything else fails.
    static RemoveResult RemoveAttachmentAtPath(const std::string& path);
};
