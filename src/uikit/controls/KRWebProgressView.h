#pragma once

#include "base/RunLoop.h"
#include "ui/ProgressView.h"

// The page-load bar of the web pages: it creeps while a page loads, fills quickly when the load ends,
// then hides. Both loops step every `stepInterval` seconds (0.1 for pages) on the main loop.
class KRWebProgressView : public ui::ProgressView {
public:
    using ui::ProgressView::ProgressView;

    // Shows the bar and creeps from 0 by velocity × 0.01 a step.
    void startProgress() { startProgressWithVelocity(1); }
    void startProgressWithVelocity(double velocity);
    // Fills from where the bar stands by velocity × 0.01 a step, then hides; a new start on the way
    // stops the fill without hiding.
    void endProgress() { endProgressWithVelocity(10); }
    void endProgressWithVelocity(double velocity);

    // The seconds between two steps of either loop.
    double stepInterval = 0.1;
    // Set once the end of loading was announced, cleared by the next start.
    bool isClose = false;

private:
    // Each loop keeps its own position: the bar may have been moved by the other one.
    double startP_ = 0;
    double endP_ = 0;
    base::Timer startTimer_;
    base::Timer endTimer_;
};
