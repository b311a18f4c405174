#pragma once

#include "base/Json.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// The application's settings: values by key, kept in home/Library/Preferences/velmora.defaults.json.
// The file is read on first use and written by synchronize(). Getters read leniently (a text "12"
// reads as the integer 12) and fall back to the registered defaults, which are never saved.
// Data (bytes) is a value of its own and comes back as data, not text.
class UserDefaults {
public:
    // Read from the home folder of the moment it is first used; a process reset drops unsaved changes.
    static UserDefaults& standard();

    explicit UserDefaults(std::string path);

    void setBool(const std::string& key, bool value);
    void setInteger(const std::string& key, long long value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, std::string_view value);
    void setData(const std::string& key, std::string_view bytes);
    void setArray(const std::string& key, Json array);
    void setDictionary(const std::string& key, Json dictionary);
    // Any value; null removes the key.
    void setObject(const std::string& key, Json value);
    void removeObject(const std::string& key);

    bool boolForKey(std::string_view key) const;
    long long integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    // Text as is, numbers and flags as their text; nullopt for anything else.
    std::optional<std::string> stringForKey(std::string_view key) const;
    std::optional<std::string> dataForKey(std::string_view key) const;
    std::optional<Json> arrayForKey(std::string_view key) const;
    std::optional<Json> dictionaryForKey(std::string_view key) const;
    // The value as stored (data as a binary Json); nullopt when there is none.
    std::optional<Json> objectForKey(std::string_view key) const;

    // Every key with its value (data as a binary Json): the stored ones over the registered ones.
    Json dictionaryRepresentation() const;

    // Values to answer with while a key has none of its own; merged with earlier registrations.
    void registerDefaults(const Json& dictionary);

    // Writes the values to disk atomically; false when the file could not be written.
    bool synchronize();

    const std::string& path() const { return path_; }

private:
    void loadLocked() const;
    std::optional<Json> lookup(std::string_view key) const;
    void store(const std::string& key, Json value);

    std::string path_;
    mutable std::mutex mutex_;
    mutable bool loaded_ = false;
    mutable Json values_ = Json::object();
    Json registered_ = Json::object();
    bool dirty_ = false;
    // The file's text as last read or written.
    mutable std::string written_;
};

} // namespace base
