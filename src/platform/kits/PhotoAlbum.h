#pragma once

#include "base/BackgroundQueue.h"
#include "gfx/Image.h"

#include <functional>
#include <string>
#include <vector>

namespace kits {

// The device's photo album: saved pictures become PNG files in the "Pictures" folder of the client's
// home, never in the user's own folders. Encoding and writing run off the main loop; the completion
// comes back on the loop that asked, with an empty error on success.
class PhotoAlbum {
public:
    using Completion = std::function<void(const std::string& error)>;

    static PhotoAlbum& shared();

    // A null picture fails at once (on a later turn) without touching the album.
    void saveImage(const gfx::Image& image, Completion completion);

    std::string folder() const;
    // The album's pictures, oldest first.
    std::vector<std::string> savedFiles() const;

    // Tests and the tour: later saves fail with this error until it is set to "" again.
    void setFailure(std::string error) { failure_ = std::move(error); }

private:
    std::string failure_;
    std::vector<base::BackgroundTask> saves_;
};

} // namespace kits
