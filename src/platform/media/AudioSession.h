#pragma once

#include <string>

namespace media {

// The process's audio session: which category it plays in and whether it is active.
class AudioSession {
public:
    static AudioSession& shared();

    void setCategory(const std::string& category) { category_ = category; }
    const std::string& category() const { return category_; }
    void setActive(bool active) { active_ = active; }
    bool isActive() const { return active_; }

private:
    std::string category_ = "ambient";
    bool active_ = false;
};

} // namespace media
