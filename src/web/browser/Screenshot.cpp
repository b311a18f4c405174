/*
 * Renders a view into an image, hands it to the photo album and writes it as a PNG on the
 * background queue. The caller gets the image back without waiting for the file, so the file at
 * screenshotPath may not be there yet when saveScreenshot returns.
 */
#include "web/browser/Screenshot.h"

#include "base/BackgroundQueue.h"
#include "base/Files.h"
#include "base/Singleton.h"
#include "kits/PhotoAlbum.h"
#include "ui/Screen.h"
#include "ui/ViewRenderer.h"

#include <vector>

namespace web {

namespace {

// Kept past the screen that took the picture, so its file is still written.
struct ScreenshotWrites {
    std::vector<base::BackgroundTask> tasks;
};

} // namespace

std::string screenshotPath()
{
    return base::documentsFolder() + "/screenShow.png";
}

gfx::Image saveScreenshot(ui::View& view)
{
    gfx::Image shot = ui::ViewRenderer::image(view, ui::Screen::main().scale());
    kits::PhotoAlbum::shared().saveImage(shot, nullptr);
    auto& writes = base::Singleton<ScreenshotWrites>::instance().tasks;
    // Finished tasks are dropped only here, at the next screenshot, which keeps the list from
    // growing with each picture.
    std::erase_if(writes, [](const base::BackgroundTask& task) { return !task.isActive(); });
    writes.push_back(base::BackgroundQueue::shared().run(
        [shot, path = screenshotPath()] {
            // An image that gives no PNG data leaves an earlier file as it was.
            if (auto png = shot.pngData())
                base::writeFileAtomically(path, *png);
        },
        [] {}));
    return shot;
}

} // namespace web
