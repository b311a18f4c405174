/*
 * Holds settings in two in-memory layers, the stored values and the registered defaults, and saves
 * the stored layer as tagged JSON. Setters go through store and typed getters through lookup; both
 * take the mutex and load the file on first use, then the getter checks or converts a copy. The
 * mutex guards both layers as well as the loaded and dirty flags and the last known file text.
 * Changes stay in memory until synchronize is called, which turns them into text under the lock
 * but does the disk work outside it.
 */
#include "base/UserDefaults.h"

#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/Log.h"
#include "base/Singleton.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace base {

namespace {

// On disk every key holds {"v": value} or, for data, {"d": "<base64>"}, so data never reads back as
// text and a dictionary value can never be mistaken for data.
constexpr const char* kValueTag = "v";
constexpr const char* kDataTag = "d";

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and emits four 6-bit digits. A remainder of one or two bytes is
// padded with '=' to a full group: the single byte 0x4D gives 19 and 16, so "TQ==".
std::string base64Encode(const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kBase64Alphabet[(n >> 18) & 63];
        out += kBase64Alphabet[(n >> 12) & 63];
        out += kBase64Alphabet[(n >> 6) & 63];
        out += kBase64Alphabet[n & 63];
    }
    if (std::size_t rest = bytes.size() - i; rest > 0) {
        std::uint32_t n = bytes[i] << 16;
        if (rest == 2)
            n |= bytes[i + 1] << 8;
        out += kBase64Alphabet[(n >> 18) & 63];
        out += kBase64Alphabet[(n >> 12) & 63];
        out += rest == 2 ? kBase64Alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Accepts text with or without '=' padding at the end. Any other character outside the alphabet,
// line breaks included, gives nullopt; empty text gives an empty vector, not a failure.
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text)
{
    while (!text.empty() && text.back() == '=')
        text.remove_suffix(1);
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else
            return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        if (++count == 4) {
            out.push_back(static_cast<std::uint8_t>(bits >> 16));
            out.push_back(static_cast<std::uint8_t>(bits >> 8));
            out.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // One leftover digit carries 6 bits, too few for a byte, so the text was cut short.
    if (count == 1)
        return std::nullopt;
    // Two digits hold 12 bits, of which the low 4 are filler: "TQ" gives 19 * 64 + 16 = 1232, and
    // 1232 >> 4 is 0x4D. Three digits hold 18 bits with 2 of filler.
    if (count == 2) {
        out.push_back(static_cast<std::uint8_t>(bits >> 4));
    } else if (count == 3) {
        out.push_back(static_cast<std::uint8_t>(bits >> 10));
        out.push_back(static_cast<std::uint8_t>(bits >> 2));
    }
    return out;
}

Json dataValue(std::string_view bytes)
{
    return Json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

} // namespace

UserDefaults& UserDefaults::standard()
{
    // The path is built inside the factory, so the home folder is asked for when the instance is
    // made.
    return Singleton<UserDefaults>::instance([] {
        return std::make_unique<UserDefaults>(homeFolder() + "/Library/Preferences/velmora.defaults.json");
    });
}

// Does not touch the disk; the first read or change of a value loads the file.
UserDefaults::UserDefaults(std::string path)
    : path_(std::move(path))
{
}

// The caller must hold mutex_. It is const, and the fields it fills are mutable, because const
// getters trigger the load too.
void UserDefaults::loadLocked() const
{
    if (loaded_)
        return;
    // Set before reading, so a missing or damaged file is not read again on every access.
    loaded_ = true;
    std::optional<std::string> text = readFile(path_);
    if (!text)
        return;
    // Kept even when parsing fails below, since synchronize compares against what the file really
    // contains. A damaged file stays as it is until a setter changes something.
    written_ = *text;
    std::optional<Json> file = parseJson(*text);
    if (!file || !file->is_object()) {
        log(LogLevel::Warning, "settings file ", path_, " is damaged; starting with empty settings");
        return;
    }
    for (auto& [key, entry] : file->items()) {
        const Json* value = find(entry, kValueTag);
        const Json* data = find(entry, kDataTag);
        std::optional<std::vector<std::uint8_t>> bytes;
        if (data && data->is_string())
            bytes = base64Decode(data->get_ref<const std::string&>());
        // A value that is not null wins over data. The test on bytes asks whether decoding
        // succeeded, not whether there are any bytes, so empty data loads as empty data. One bad
        // entry is skipped and the rest still load.
        if (value && !value->is_null())
            values_[key] = *value;
        else if (bytes)
            values_[key] = Json::binary(std::move(*bytes));
        else
            log(LogLevel::Warning, "settings file ", path_, ": skipping the damaged entry \"", key, "\"");
    }
}

// Returns a copy made under the lock, so the caller's value is unaffected by later changes from
// other threads. A stored value hides the registered one whatever its type.
std::optional<Json> UserDefaults::lookup(std::string_view key) const
{
    std::lock_guard lock(mutex_);
    loadLocked();
    if (const Json* value = find(values_, key))
        return *value;
    if (const Json* value = find(registered_, key))
        return *value;
    return std::nullopt;
}

void UserDefaults::store(const std::string& key, Json value)
{
    std::lock_guard lock(mutex_);
    loadLocked();
    // A value set again as it stands leaves the file alone: launches set several every time.
    auto found = values_.find(key);
    if (value.is_null()) {
        // Removing a key that has no stored value changes nothing, so the settings are not marked
        // as dirty.
        if (found == values_.end())
            return;
        values_.erase(found);
    } else if (found != values_.end() && found->type() == value.type() && *found == value) {
        return;
    } else {
        values_[key] = std::move(value);
    }
    dirty_ = true;
}

void UserDefaults::setBool(const std::string& key, bool value)
{
    store(key, value);
}

void UserDefaults::setInteger(const std::string& key, long long value)
{
    store(key, value);
}

void UserDefaults::setDouble(const std::string& key, double value)
{
    store(key, value);
}

void UserDefaults::setString(const std::string& key, std::string_view value)
{
    store(key, std::string(value));
}

void UserDefaults::setData(const std::string& key, std::string_view bytes)
{
    store(key, dataValue(bytes));
}

void UserDefaults::setArray(const std::string& key, Json array)
{
    store(key, std::move(array));
}

void UserDefaults::setDictionary(const std::string& key, Json dictionary)
{
    store(key, std::move(dictionary));
}

void UserDefaults::setObject(const std::string& key, Json value)
{
    store(key, std::move(value));
}

// Null takes the erase branch of store. A registered default for the key becomes visible again.
void UserDefaults::removeObject(const std::string& key)
{
    store(key, nullptr);
}

// A key with neither a stored nor a registered value reads as false, as the number getters read it
// as 0.
bool UserDefaults::boolForKey(std::string_view key) const
{
    auto value = lookup(key);
    return value && boolValue(*value);
}

long long UserDefaults::integerForKey(std::string_view key) const
{
    auto value = lookup(key);
    return value ? longLongValue(*value) : 0;
}

double UserDefaults::doubleForKey(std::string_view key) const
{
    auto value = lookup(key);
    return value ? doubleValue(*value) : 0.0;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const
{
    auto value = lookup(key);
    if (!value)
        return std::nullopt;
    if (value->is_string())
        return value->get<std::string>();
    if (value->is_number() || value->is_boolean())
        return stringValue(*value);
    return std::nullopt;
}

// The string is a plain byte container and may hold zero bytes. Text stored under the key is not
// converted and gives nullopt.
std::optional<std::string> UserDefaults::dataForKey(std::string_view key) const
{
    auto value = lookup(key);
    if (!value || !value->is_binary())
        return std::nullopt;
    const auto& bytes = value->get_binary();
    return std::string(bytes.begin(), bytes.end());
}

Json UserDefaults::dictionaryRepresentation() const
{
    std::lock_guard lock(mutex_);
    loadLocked();
    // Starts from the defaults and lays the stored values over them: {"a": 1, "b": 2} registered
    // and {"b": 3} stored give {"a": 1, "b": 3}.
    Json all = registered_;
    for (const auto& [key, value] : values_.items())
        all[key] = value;
    return all;
}

std::optional<Json> UserDefaults::arrayForKey(std::string_view key) const
{
    auto value = lookup(key);
    // The type is checked after lookup has picked the layer, so a stored text hides a registered
    // array and the result is nullopt.
    if (!value || !value->is_array())
        return std::nullopt;
    return value;
}

std::optional<Json> UserDefaults::dictionaryForKey(std::string_view key) const
{
    auto value = lookup(key);
    if (!value || !value->is_object())
        return std::nullopt;
    return value;
}

std::optional<Json> UserDefaults::objectForKey(std::string_view key) const
{
    return lookup(key);
}

// Neither loads the file nor marks the settings dirty, since defaults are not saved. Anything but
// a dictionary is ignored, and a key registered again takes the newer value.
void UserDefaults::registerDefaults(const Json& dictionary)
{
    if (!dictionary.is_object())
        return;
    std::lock_guard lock(mutex_);
    for (auto& [key, value] : dictionary.items())
        registered_[key] = value;
}

bool UserDefaults::synchronize()
{
    std::string text;
    {
        std::lock_guard lock(mutex_);
        // Nothing was set since the last save. This also holds before the file has been loaded,
        // because store loads it before setting the flag.
        if (!dirty_)
            return true;
        Json file = Json::object();
        for (auto& [key, value] : values_.items()) {
            Json entry = Json::object();
            // JSON text has no byte type, so data is written as base64 under its own tag, which
            // loadLocked turns back into binary.
            if (value.is_binary())
                entry[kDataTag] = base64Encode(value.get_binary());
            else
                entry[kValueTag] = value;
            file[key] = std::move(entry);
        }
        text = toJsonString(file);
        // Cleared under the lock and before the write, so a value set by another thread during the
        // write raises the flag again and is saved next time.
        dirty_ = false;
        // Values changed and changed back (a flag raised and lowered within a launch): the file
        // already holds them.
        if (text == written_)
            return true;
    }
    // Keeps the trailing slash: "a/b.json" gives "a/". Without a slash, npos + 1 wraps to 0 and
    // the folder is empty, so none is created.
    std::string folder = path_.substr(0, path_.find_last_of('/') + 1);
    if (!folder.empty())
        createFolder(folder);
    if (writeFileAtomically(path_, text)) {
        std::lock_guard lock(mutex_);
        written_ = std::move(text);
        return true;
    }
    std::lock_guard lock(mutex_);
    // The text did not reach the disk, so the flag goes back up and the next call tries again.
    dirty_ = true;
    return false;
}

} // namespace base
