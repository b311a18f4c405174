/*
 * Maps a file name to an attachment kind through a fixed table, builds paths in two folders under
 * the caches folder, and deletes files after checking that they lie in one of those folders.
 * Asking for a folder's path also creates the folder, so the path builders and the removal check
 * need no set-up call before them. The record for a starting download takes its path from the same
 * folder and its kind from the same table lookup.
 */
#include "core/app/AttachmentType.h"

#include "core/store/localAttachment.h"

#include "base/Dates.h"
#include "base/Files.h"
#include "base/Localized.h"
#include "base/Text.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace {

struct Row {
    // Lower case with the leading dot, because the search runs on a lower-cased name.
    const char* extension;
    // Stored with the downloaded file and compared as it stands; translated where shown.
    const char* type;
    const char* imagename;
};

// Tested in this order: ".xlsx" before ".xls", ".docx" before ".doc", ".txt" before ".pdf".
constexpr std::array<Row, 17> kKinds{{
    {".xlsx", wire("文档"), "xls.png"},
    {".xls", wire("文档"), "xls.png"},
    {".docx", wire("文档"), "DOC-.png"},
    {".doc", wire("文档"), "DOC-.png"},
    {".txt", wire("文档"), "txt.png"},
    {".pdf", wire("文档"), "PDF-.png"},
    {".ppt", wire("文档"), "ppt.png"},
    {".mp3", wire("音乐"), "music-.png"},
    {".mp4", wire("视频"), "mp4.png"},
    {".png", wire("图片"), "photo.png"},
    {".jpg", wire("图片"), "photo.png"},
    {".rar", wire("压缩文件"), "rar.png"},
    {".zip", wire("压缩文件"), "rar.png"},
    {".apk", wire("安装包"), "apk.png"},
    {".rm", wire("视频"), "rm.png"},
    {".vsd", wire("文档"), "vsd.png"},
    {".wma", wire("音乐"), "wma.png"},
}};

std::string folderInCaches(const char* name)
{
    std::string path = base::cachesFolder() + "/" + name;
    base::createFolder(path);
    return path;
}

// Whether `path` names an entry strictly inside `folder`. The entry itself is not resolved, so a
// symbolic link inside the folder counts as inside (removing it removes the link only).
bool isInside(const std::filesystem::path& path, const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // Folds "." and ".." textually, so "download/a/../b.txt" is judged as "download/b.txt". A
    // trailing slash leaves no file name, and the step below drops it: "download/sub/" becomes
    // "download/sub".
    fs::path normal = path.lexically_normal();
    if (normal.has_filename() == false)
        normal = normal.parent_path();
    const fs::path name = normal.filename();
    if (name.empty() || name == "." || name == "..")
        return false;
    // The parent is resolved, links included, so a path running through a linked folder is judged
    // by where that folder really is.
    const fs::path parent = fs::weakly_canonical(normal.parent_path(), error);
    if (error)
        return false;
    const fs::path root = fs::weakly_canonical(folder, error);
    if (error)
        return false;
    // Compared by whole path parts: a direct child gives ".", a file in a subfolder gives "sub",
    // and one in a sibling folder "download2" gives "../download2", which the loop rejects. The
    // folder itself also fails, since its parent lies one level above the root and gives "..".
    const fs::path relative = parent.lexically_relative(root);
    if (relative.empty())
        return false;
    for (const auto& part : relative)
        if (part == "..")
            return false;
    return true;
}

} // namespace

AttachmentType::Kind AttachmentType::AttachmentTypeWithAttachmentName(std::string_view name)
{
    const std::string lower = base::toLower(name);
    for (const Row& row : kKinds) {
        // The match may sit anywhere, so table order decides for names with two extensions:
        // "song.mp3.zip" is taken at ".mp3" before ".zip" is tried.
        if (lower.find(row.extension) != std::string::npos)
            return {row.extension, row.type, row.imagename};
    }
    return {"", wire("其它"), wire("未知文件.png")};
}

std::string AttachmentType::GetDownloadPath()
{
    return folderInCaches("download");
}

std::string AttachmentType::GetMusicCachePath()
{
    return folderInCaches("MusicCache");
}

std::string AttachmentType::downloadPathForName(std::string_view name)
{
    return GetDownloadPath() + "/" + base::safeFileName(name);
}

std::string AttachmentType::musicCachePathForName(std::string_view name)
{
    return GetMusicCachePath() + "/" + base::safeFileName(name);
}

std::string AttachmentType::TimeWithFormat(std::string_view format, std::optional<double> date)
{
    return date ? base::formatDate(*date, format) : std::string();
}

AttachmentType::RemoveResult AttachmentType::RemoveAttachmentAtPath(const std::string& path)
{
    if (path.empty() || !(isInside(path, GetDownloadPath()) || isInside(path, GetMusicCachePath())))
        return {false, "not an attachment file: " + path};
    if (!base::removeItem(path))
        return {false, "could not remove " + path};
    return {true, ""};
}

std::shared_ptr<localAttachment> AttachmentType::downloadingRecord(
    const std::string& name, double size, const std::string& md5)
{
    const Kind kind = AttachmentTypeWithAttachmentName(name);
    auto record = std::make_shared<localAttachment>();
    record->AttachmentPath = GetDownloadPath() + "/" + name;
    record->Name = name;
    record->format = kind.Format;
    record->type = kind.type;
    record->AttachmentIcon = kind.imagename;
    record->AttSize = size;
    record->downloadState = 1;
    record->fileMD5 = md5;
    return record;
}
