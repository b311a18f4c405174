#pragma once

#include "composer/publish/PaidPrice.h"

class HNPNewPostLayout;
struct PaidStepPost;
namespace ui {
class ViewController;
} // namespace ui

// What the parts of the paid step read off the step they serve: the step's state is private, and this
// is the one way to it. A part lives exactly as long as its step; what it hands to pickers, buttons and
// requests shares the step's life, so nothing reaches a part after its step went.
class PaidStepHost {
public:
    // The step as a screen: the presenter of pickers and sheets, the opener of routes, the anchor of
    // toasts and progress.
    virtual ui::ViewController& stepController() = 0;
    // The layout's outlets; null before the step's view loaded.
    virtual HNPNewPostLayout* stepLayout() const = 0;
    // What the composer handed over. An edit's composer is not kept here: the step holds it weakly.
    virtual const PaidStepPost& stepPost() const = 0;
    // Money or points, as the channel sells its posts.
    virtual paid_price::Kind stepKind() const = 0;
    // Ends every edit on the step: its keyboard goes.
    virtual void stepEndEditing() = 0;
    // The step's view lays out again: a preview came.
    virtual void stepNeedsLayout() = 0;

protected:
    ~PaidStepHost() = default;
};
