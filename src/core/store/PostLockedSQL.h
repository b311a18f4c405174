#pragma once

#include <string>
#include <unordered_set>
#include <vector>

// The read-posts store: the posts the member has opened from a list on this device, each with the
// time it was first opened; table POST(id, post_id, time) in "PostLockedSqlite.db" in the documents
// folder. Marks older than 60 days are purged by removeCacher.
class PostLockedSQL {
public:
    static constexpr const char* kFileName = "PostLockedSqlite.db";
    static constexpr double kKeepSeconds = 5184000; // 60 days

    const std::string& sqlPath() const { return sqlPath_; }

    // Records the post with the current time; an id already present keeps its first time.
    // False when nothing new was written.
    bool insertPostId(const std::string& postId);
    bool isExistingByPostId(const std::string& postId);
    // The ids among `postIds` that are recorded, read in one transaction (a page of posts at once).
    std::unordered_set<std::string> existingPostIds(const std::vector<std::string>& postIds);
    // Drops the marks recorded more than 60 days ago.
    bool removeCacher();

private:
    std::string sqlPath_;
};
