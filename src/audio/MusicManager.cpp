/*
 * Reads entries of one shared music list; an index below 0 or past the end gives null.
 */
#include "audio/public/MusicManager.h"

#include "base/Singleton.h"

MusicManager& MusicManager::shareManager()
{
    return base::Singleton<MusicManager>::instance();
}

std::shared_ptr<MusicInfo> MusicManager::modelAtModel(long index) const
{
    if (index < 0 || static_cast<size_t>(index) >= models_.size())
        return nullptr;
    return models_[static_cast<size_t>(index)];
}
