#include "composer/publish/PostingPublish.h"

#include "composer/longpost/PostingViewController.h"
#include "composer/publish/HNPNewPostViewController.h"

#include "ui/NavigationController.h"

std::shared_ptr<HNPNewPostViewController> pushPaidStep(ui::ViewController& composer, const PaidStepPost& post)
{
    auto step = std::make_shared<HNPNewPostViewController>();
    if (post.editedComposer) {
        step->setEditingsubject(true);
        step->setController(post.editedComposer);
    }
    if (post.fromNewTopic)
        step->setOpener(HNPNewPostViewController::Opener::NewTopic);
    step->setAttachmentCount(post.attachmentCount);
    step->setJoinedPost(post.joined);
    step->setTitleStr(post.title);
    step->setKind_id(post.kindId);
    step->setContent(post.content);
    step->setGps_lng(post.longitude);
    step->setGps_lat(post.latitude);
    step->setAddr(post.place);
    step->setChannelName(post.channelName);
    step->setBuyMoneyPostChannel(post.buyMoneyPostChannel);
    step->setBuyGiftPostChannel(post.buyGiftPostChannel);
    const auto& previews = post.previews;
    if (previews.size() > 0)
        step->setShowImage1(previews[0]);
    if (previews.size() > 1)
        step->setShowImage2(previews[1]);
    if (previews.size() > 2)
        step->setShowImage3(previews[2]);
    if (auto navigation = composer.navigationController())
        navigation->pushViewController(step, true);
    return step;
}
