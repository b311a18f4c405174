#pragma once

#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include <memory>
#include <string>

// Whoever takes the MP3 file picked from the download folder (the voice-post recorder).
class LocalAudioFilesControllerDelegate {
public:
    virtual ~LocalAudioFilesControllerDelegate() = default;
    // The file's path and name, its format (".mp3") and its length in whole seconds.
    virtual void PassFilePath(
        const std::string& path, const std::string& FileName, const std::string& format, long FileTime)
        = 0;
};

// The screens of this feature that others open with what they take. Opened by route: the screens
// stay inside the feature.
namespace audio {

// The local-music picker: lists the download folder's MP3 files; a picked file goes to the delegate
// and the picker pops itself.
struct LocalAudioFilesParams {
    std::weak_ptr<LocalAudioFilesControllerDelegate> delegate;
};
inline constexpr Route<LocalAudioFilesParams> kLocalAudioFilesRoute{routes::kLocalAudioFiles};

} // namespace audio
