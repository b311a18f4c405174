#pragma once

#include "gfx/Geometry.h"
#include "ui/Touch.h"

#include <memory>
#include <optional>
#include <vector>

namespace ui {

class GestureRecognizer;
class View;

// Routes the one finger to the view under it and to the gesture recognisers of that view and its
// ancestors. Points are in screen coordinates.
class TouchDispatcher {
public:
    void began(gfx::Point point);
    // `at` is when the finger got there on the loop's clock, when the caller knows it better than the
    // time it is delivered (a driven swipe on a busy machine); now when not given.
    void moved(gfx::Point point, std::optional<double> at = {});
    void ended(gfx::Point point, std::optional<double> at = {});
    void cancelled();
    bool isTracking() const { return touch_.has_value(); }
    // The view the current touch began on.
    std::shared_ptr<View> touchedView() const { return view_; }

    // From the recognisers.
    void recognizerRecognized(GestureRecognizer& recognizer);
    void recognizerFailed(GestureRecognizer& recognizer);
    // Once no finger is down, finished recognisers are reset and leave.
    void settle();

    void reset();

private:
    void deliver(Touch::Phase phase);

    // The touch moves to `point` (window coordinates) in `phase`, and its views and recognisers hear it.
    void update(gfx::Point point, Touch::Phase phase, std::optional<double> at);

    std::optional<Touch> touch_;
    std::shared_ptr<View> view_;
    bool viewCancelled_ = false;
    std::vector<std::shared_ptr<GestureRecognizer>> arena_;
    bool settling_ = false;
};

} // namespace ui
