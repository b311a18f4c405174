#pragma once

#include "composer/public/WaitUploadImage.h"

#include <functional>
#include <memory>
#include <string>

// Takes a clip the recorder panel just wrote: its record with the upload started, or nullptr when
// the file cannot be read and written back in place. The upload marks the record only while
// `isCurrent` says its owner still holds it, so a clip replaced or dropped meanwhile is never marked;
// then `uploaded` runs. A refused or failed upload marks nothing.
std::shared_ptr<WaitUploadAudio> uploadVoiceClip(const std::string& path,
    std::function<bool(const std::shared_ptr<WaitUploadAudio>& clip)> isCurrent,
    std::function<void()> uploaded = nullptr);
