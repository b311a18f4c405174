/*
 * Builds the paid step and pushes it with animation; a composer without a navigation controller
 * still gets the step back, but it is not shown.
 */
#include "composer/publish/PostingPublish.h"

#include "composer/longpost/PostingViewController.h"
#include "composer/publish/HNPNewPostViewController.h"

#include "ui/NavigationController.h"

std::shared_ptr<HNPNewPostViewController> pushPaidStep(ui::ViewController& composer, const PaidStepPost& post)
{
    auto step = std::make_shared<HNPNewPostViewController>(post);
    if (auto navigation = composer.navigationController())
        navigation->pushViewController(step, true);
    return step;
}
