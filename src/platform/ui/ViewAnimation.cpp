// The animation blocks of View: the final state at once, the completion on the next loop turn.
#include "base/RunLoop.h"
#include "ui/View.h"

#include <vector>

namespace ui {

namespace {

// Counts the blocks of changes now running, nested ones included: inside an animate block called
// from another it is 2. It falls back to 0 once the outermost returns, before any completion runs.
int depth = 0;
// Keyframes added by the block of animateKeyframes, applied in order once it returns.
std::vector<View::Animations>* keyframes = nullptr;

void run(const View::Animations& changes, View::Completion completion)
{
    ++depth;
    if (changes)
        changes();
    --depth;
    if (completion)
        base::RunLoop::main().post([completion] { completion(true); });
}

} // namespace

void View::animate(double, const Animations& changes, Completion completion)
{
    run(changes, std::move(completion));
}

void View::animate(double, double, unsigned, const Animations& changes, Completion completion)
{
    run(changes, std::move(completion));
}

void View::animateSpring(
    double, double, double, double, unsigned, const Animations& changes, Completion completion)
{
    run(changes, std::move(completion));
}

void View::animateKeyframes(double, double, unsigned, const Animations& block, Completion completion)
{
    std::vector<Animations> frames;
    // The list of an enclosing animateKeyframes is kept aside, so a nested call gathers its own
    // frames and the outer one goes on collecting afterwards.
    auto* outer = keyframes;
    keyframes = &frames;
    ++depth;
    if (block)
        block();
    // Restored before the frames run: an addKeyframe made inside a frame must not push into the
    // vector the loop below is walking. It goes to the outer list, or runs at once if there is
    // none.
    keyframes = outer;
    for (const auto& frame : frames) {
        if (frame)
            frame();
    }
    --depth;
    if (completion)
        base::RunLoop::main().post([completion] { completion(true); });
}

void View::addKeyframe(double, double, const Animations& changes)
{
    // Outside a keyframe block there is nothing to wait for, so the changes apply immediately.
    if (keyframes)
        keyframes->push_back(changes);
    else if (changes)
        changes();
}

void View::transition(
    const std::shared_ptr<View>&, double, unsigned, const Animations& changes, Completion completion)
{
    run(changes, std::move(completion));
}

void View::performWithoutAnimation(const Animations& changes)
{
    if (changes)
        changes();
}

int View::animationDepth()
{
    return depth;
}

} // namespace ui
