/*
 * Keeps one JSON value per statistics path in a keyed archive on disk. The shared instance holds
 * nothing but the current file name, which sharedManagerWithFileName sets and later reads and
 * writes use, so a reference kept from earlier follows whichever path was named last. Changing a
 * part means reading the whole value and writing it back.
 */
#include "core/stats/HNPStatisticsCacheTool.h"

#include "base/Files.h"
#include "base/KeyedArchive.h"
#include "base/Singleton.h"
#include "base/Text.h"
#include "base/Utf16.h"

namespace {

// The ASCII ranges leave out digits, letters, the space and control codes. They include "_"
// (0x5F), which is what lets the trim below remove the underscore made from a leading slash.
bool isPunctuation(char32_t c)
{
    if (c < 0x80)
        return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60)
            || (c >= 0x7B && c <= 0x7E);
    return (c >= 0x2010 && c <= 0x2027) || (c >= 0x3001 && c <= 0x3003) || (c >= 0x3008 && c <= 0x3011)
        || (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40)
        || (c >= 0xFF5B && c <= 0xFF65);
}

} // namespace

HNPStatisticsCacheTool& HNPStatisticsCacheTool::sharedManagerWithFileName(const std::string& path)
{
    auto& shared = base::Singleton<HNPStatisticsCacheTool>::instance();
    shared.fileName_ = fileNameForPath(path);
    return shared;
}

std::string HNPStatisticsCacheTool::fileNameForPath(const std::string& path)
{
    std::string name = base::replaceAll(path, "/", "_");
    // Trimming works on whole code points, so it cannot cut a multi-byte sequence in half.
    std::u32string points;
    for (size_t i = 0; i < name.size();) {
        char32_t c = 0;
        i += base::utf8::decode(name, i, c);
        points.push_back(c);
    }
    size_t begin = 0, end = points.size();
    // "_stat_event_data" loses its first character only, as underscores between letters are never
    // reached. The test against end stops a name made up of punctuation at an empty range.
    while (begin < end && isPunctuation(points[begin]))
        ++begin;
    while (end > begin && isPunctuation(points[end - 1]))
        --end;
    std::string trimmed;
    for (size_t i = begin; i < end; ++i)
        base::utf8::append(trimmed, points[i]);
    return base::safeFileName(trimmed);
}

std::string HNPStatisticsCacheTool::getSqlPath() const
{
    return base::documentsFolder() + "/" + fileName_;
}

bool HNPStatisticsCacheTool::save(const base::Json& object)
{
    // Rewritten on every page a member leaves: a flush to disk each time would stall the main loop,
    // and a power cut losing the last events costs nothing.
    return base::KeyedArchive::archiveRootObject(
        object, getSqlPath(), fileName_, base::WriteSync::RenameOnly);
}

std::optional<base::Json> HNPStatisticsCacheTool::query() const
{
    // Path and file name must be the same pair that save() passed when writing.
    return base::KeyedArchive::unarchiveObjectWithFile(getSqlPath(), fileName_);
}

std::optional<base::Json> HNPStatisticsCacheTool::queryWithCondition(const std::string& key) const
{
    std::optional<base::Json> root = query();
    if (!root || !root->is_object())
        return std::nullopt;
    auto found = root->find(key);
    if (found == root->end())
        return std::nullopt;
    return *found;
}

bool HNPStatisticsCacheTool::updateValue(const base::Json& value, const std::string& key)
{
    std::optional<base::Json> root = query();
    // A missing file counts as no dictionary: nothing is created and the answer is false.
    if (!root || !root->is_object())
        return false;
    (*root)[key] = value;
    return save(*root);
}

bool HNPStatisticsCacheTool::deleteData()
{
    // The file itself stays, so after this a query finds an empty dictionary instead of nothing.
    return save(base::Json::object());
}
