/*
 * Runs two repeating timers steered by isClose: the start loop goes on while it is false, the end
 * loop while it is true. A loop notices a change of the flag at its next step, not at once.
 */
#include "uikit/controls/KRWebProgressView.h"

void KRWebProgressView::startProgressWithVelocity(double velocity)
{
    setHidden(false);
    isClose = false;
    startP_ = 0;
    startTimer_ = base::RunLoop::main().schedule(stepInterval, true, [this, velocity] {
        if (isClose) {
            startTimer_.invalidate();
            return;
        }
        setProgress(startP_, false);
        startP_ += velocity * 0.01;
        if (startP_ >= 1)
            startTimer_.invalidate();
    });
}

void KRWebProgressView::endProgressWithVelocity(double velocity)
{
    isClose = true;
    endP_ = progress();
    if (endP_ >= 1) {
        endTimer_.invalidate();
        setHidden(true);
        return;
    }
    endTimer_ = base::RunLoop::main().schedule(stepInterval, true, [this, velocity] {
        // A new load took over the bar: leave it shown.
        if (!isClose) {
            endTimer_.invalidate();
            return;
        }
        // At velocity 10 a bar standing at 0.65 shows 0.65, 0.75, 0.85 and 0.95, and hides in that
        // last step.
        setProgress(endP_, true);
        endP_ += velocity * 0.01;
        if (endP_ >= 1) {
            endTimer_.invalidate();
            setHidden(true);
        }
    });
}
