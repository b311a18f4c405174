/*
 * Collects one level per member from a folder of JSON samples and writes those levels into other
 * JSON trees. read() feeds its sources to learn() in order of precedence, and learn() keeps the
 * first number it gets for a uid, so the order of those calls decides which source wins. apply()
 * is the other half: it walks a tree and overwrites the levels of the members that read() found.
 */
#include "standin/MemberLevels.h"

#include "base/Files.h"
#include "base/JsonValue.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace standin {

namespace {

std::optional<base::Json> readJson(const fs::path& path)
{
    auto text = base::readFile(path.string());
    return text ? base::parseJson(*text) : std::nullopt;
}

} // namespace

MemberLevels MemberLevels::read(const std::string& folder)
{
    MemberLevels levels;
    const fs::path root(folder);
    if (auto people = readJson(root / "people.json"))
        if (const base::Json* profiles = base::find(*people, "profiles"); profiles && profiles->is_object())
            for (const auto& [uid, profile] : profiles->items())
                if (const base::Json* level = base::find(profile, "user_level"))
                    levels.learn(uid, *level);
    if (auto members = readJson(root / "members.json"))
        if (const base::Json* list = base::find(*members, "members"); list && list->is_array())
            for (const auto& member : *list)
                if (const base::Json* me = base::find(member, "me"))
                    if (const base::Json* level = base::find(*me, "user_level"))
                        levels.learn(base::stringValue(member, "phone_uid"), *level);
    std::vector<fs::path> files;
    std::error_code error;
    // The walk meets people.json and members.json again, which changes nothing for members they
    // already gave a level. An error, such as a missing folder, ends the walk and keeps what was
    // found so far.
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".json")
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files)
        if (auto json = readJson(path))
            levels.learnAll(*json);
    return levels;
}

std::optional<int> MemberLevels::of(const std::string& uid) const
{
    auto found = levels_.find(uid);
    return found == levels_.end() ? std::nullopt : std::optional<int>(found->second);
}

void MemberLevels::learn(const std::string& uid, const base::Json& level)
{
    // A level that is not a number does not take the member's place, so a later source can still
    // supply one.
    if (!uid.empty() && level.is_number())
        levels_.try_emplace(uid, base::intValue(level));
}

void MemberLevels::learnAll(const base::Json& tree)
{
    if (tree.is_object()) {
        if (const base::Json* level = base::find(tree, "user_level"); level && base::has(tree, "uid"))
            learn(base::stringValue(tree, "uid"), *level);
        for (const auto& value : tree)
            learnAll(value);
    } else if (tree.is_array()) {
        for (const auto& value : tree)
            learnAll(value);
    }
}

void MemberLevels::apply(base::Json& tree) const
{
    if (tree.is_object()) {
        // An object without a level gets none added, and a member with no known level keeps the
        // value already in the tree.
        if (base::has(tree, "user_level") && base::has(tree, "uid"))
            if (auto level = of(base::stringValue(tree, "uid")))
                tree["user_level"] = *level;
        for (auto& value : tree)
            apply(value);
    } else if (tree.is_array()) {
        for (auto& value : tree)
            apply(value);
    }
}

} // namespace standin
