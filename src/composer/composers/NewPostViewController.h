#pragma once

#include "composer/ComposerRequests.h"
#include "composer/composers/NewTopicParts.h"
#include "uikit/screens/KRViewController.h"
#include "web/routes/ComposerRoutes.h"

#include "ui/Label.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

#include <memory>
#include <optional>
#include <string>

class NewPostBoxView;
class Pindao;

namespace ui {
class BarButtonItem;
}

// The short composer of a new topic: a title, a content box with the tool bar's faces and voice clip,
// up to nine pictures uploaded as they are picked, a place, a channel and the anonymous switch. One
// unsent topic is kept as a draft. In a channel that sells its posts the topic goes to the paid step
// instead of out. The screen holds the tool bar and the send button; its parts (NewTopicParts.h) own
// the form, the channel, the place, the pictures and the questions, each with the delegates it needs.
class NewPostViewController : public KRViewController, private NewTopicHost {
public:
    // The draft's keys in the standard user defaults. The title has a key of its own: "title" is the
    // long-post composer's.
    static constexpr const char* kDraftTitle = "newTopicTitle";
    static constexpr const char* kDraftContent = "content";
    static constexpr const char* kDraftPindao = "pindao";
    static constexpr const char* kDraftPindaoId = "pindaoId";
    static constexpr const char* kDraftNiming = "niming";
    // Taps on send closer together than this are one tap.
    static constexpr double kSendTapInterval = 5;
    static constexpr std::size_t kMaxPictures = NewTopicPictures::kMaxPictures;

    explicit NewPostViewController(composer::NewTopicParams params = {});

    // Removes the five draft keys at once; the paid step calls it after a topic it sent.
    static void removeDraft();
    // The picture row's height for a count of pictures on a screen `screenWidth` wide.
    static double pictureRowHeight(std::size_t pictures, double screenWidth)
    {
        return NewTopicPictures::rowHeight(pictures, screenWidth);
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;

    // The left bar button: the question about the draft, then the composer closes.
    void back();
    // The send control; `newPost` checks and sends.
    void sendPost();
    void newPost();
    void hideKeyboard();

    // The parts and the form, once the view has loaded.
    NewTopicForm& form() { return *form_; }
    NewTopicChannel& channel() { return *channel_; }
    NewTopicPlace& place() { return *place_; }
    NewTopicPictures& pictures() { return *pictures_; }
    const std::shared_ptr<ui::TextField>& titleText() const { return form_->titleText(); }
    const std::shared_ptr<ui::TextView>& contentTV() const { return form_->contentTV(); }
    const std::shared_ptr<ui::Label>& msgLabel() const { return form_->msgLabel(); }
    const std::shared_ptr<ui::TableView>& tableView() const { return form_->tableView(); }
    const std::shared_ptr<ui::Switch>& nimingSwitch() const { return form_->nimingSwitch(); }
    const std::shared_ptr<KRWaitUploadImageView>& waitView() const { return pictures_->waitView(); }
    const std::shared_ptr<NewPostBoxView>& boxView() const { return boxView_; }
    const std::shared_ptr<ui::Label>& sendLabel() const { return sendLabel_; }
    const std::shared_ptr<ui::BarButtonItem>& sendBarBtn() const { return sendBarBtn_; }
    const std::shared_ptr<Pindao>& selectedPindao() const { return channel_->selected(); }
    bool isBuyGiftPostChannel() const { return channel_->isBuyGiftPostChannel(); }
    bool isBuyMoneyPostChannel() const { return channel_->isBuyMoneyPostChannel(); }
    const std::optional<std::string>& location() const { return place_->location(); }
    const std::optional<std::string>& locationLatitude() const { return place_->latitude(); }
    const std::optional<std::string>& locationLongitude() const { return place_->longitude(); }

private:
    std::shared_ptr<NewPostViewController> self();
    std::shared_ptr<NewTopicHost> topicHost();
    void initUI();
    void showNewPostBoxView();
    void refreshSendCaption();
    void setSendEnabled(bool enabled);
    void send(const std::string& title, const std::string& content);
    void handleReply(const publish_requests::PublishAnswer& answer);
    // Keeps title, content, channel and anonymity as the draft.
    void saveDraft();
    void closeScreen();

    ui::ViewController& topicScreen() override { return *this; }
    void topicChanged() override;
    void topicHideKeyboard() override { hideKeyboard(); }
    void topicShowToolBar(bool shown) override;
    void topicSaveDraft() override { saveDraft(); }
    void topicRemoveDraft() override { removeDraft(); }
    void topicClose() override { closeScreen(); }

    const composer::NewTopicParams params_;
    std::shared_ptr<NewTopicChannel> channel_;
    std::shared_ptr<NewTopicPlace> place_;
    std::shared_ptr<NewTopicPictures> pictures_;
    std::shared_ptr<NewTopicForm> form_;
    std::shared_ptr<NewTopicQuestions> questions_;

    std::shared_ptr<NewPostBoxView> boxView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> sendLabel_;
    std::shared_ptr<ui::BarButtonItem> sendBarBtn_;
    // The send control is dead until then (run-loop clock).
    double sendTapDeadUntil_ = 0;
};
