// The grade view from any current/needed text: laid out and drawn.
#include "gfx/BitmapCanvas.h"
#include "ui/ViewRenderer.h"
#include "uikit/controls/TRMGradeProgressView.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fuzz_grade_progress {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One view lives through the whole run, so each text replaces what the previous input left in
    // it.
    static std::shared_ptr<TRMGradeProgressView> view
        = std::make_shared<TRMGradeProgressView>(ui::Rect{0, 0, 200, 20});
    view->setExpStr(std::string(reinterpret_cast<const char*>(data), size));
    view->layoutIfNeeded();
    // A fresh canvas per input, the size of the view's frame, so no pixels carry over from the
    // drawing before.
    gfx::BitmapCanvas canvas({200, 20}, 1);
    ui::ViewRenderer::drawContent(*view, canvas.painter());
    return 0;
}

} // namespace fuzz_grade_progress
