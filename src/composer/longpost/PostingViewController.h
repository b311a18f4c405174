#pragma once

#include "composer/longpost/PostingBlocks.h"
#include "composer/longpost/PostingParts.h"
#include "uikit/screens/KRViewController.h"
#include "web/routes/ComposerRoutes.h"

#include "base/NotificationCenter.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NewPostBoxView;
class Pindao;
class Post;

namespace ui {
class BarButtonItem;
class Button;
} // namespace ui

// The long-post composer: a title and an ordered list of blocks (text, pictures, attached files) edited
// in place, a place, anonymity, and the tool bar's faces, voice clip and drawings. New posts and edits.
// What its opener gives is the route's value. The screen holds the send button, the tool bar and the
// subject to fill in; its parts own the rest with the delegates they need: the blocks and their list
// (PostingBlocks.h), the tool bar's pictures and files, the place and the questions (PostingParts.h).
class PostingViewController : public KRViewController, private PostingHost {
public:
    static constexpr std::size_t kMaxPictures = 50;
    static constexpr std::size_t kPickerBatch = 9;
    static constexpr double kSendLock = 2;

    explicit PostingViewController(composer::PostingParams params = {});

    // The composer edits an existing post instead of writing a new one.
    bool isEditingsubject() const { return editingsubject_; }
    bool isBuyGiftPostChannel() const { return buyGiftPostChannel_; }
    bool isBuyMoneyPostChannel() const { return buyMoneyPostChannel_; }
    // The channel the post goes into, chosen by the screen that opened the composer.
    const std::shared_ptr<Pindao>& selectedPindao() const { return selectedPindao_; }

    // The route's subject: a post to edit, or the template of a new post.
    const std::string& editingTitle() const { return title_; }
    const std::string& editingContent() const { return content_; }
    const std::optional<std::string>& place() const { return place_; }
    const std::shared_ptr<Post>& editedPost() const { return post_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

    // The parts. The blocks take a draft before the view loads; the others answer once it has.
    PostingBlocks& blocks() { return *blocks_; }
    const PostingBlocks& blocks() const { return *blocks_; }
    PostingToolBar& toolBar() { return *toolBar_; }
    PostingPlace& placePart() { return *placePart_; }
    // What the send reads besides the blocks and the title: the chosen place, anonymity, the tool bar
    // (its voice clip) and the send button's bar item.
    const std::optional<std::string>& location() const { return placePart_->location(); }
    bool anonymous() const { return toolBar_->anonymous(); }
    const std::shared_ptr<ui::Button>& AnonymousBt() const { return toolBar_->AnonymousBt(); }
    const std::shared_ptr<NewPostBoxView>& boxView() const { return boxView_; }
    const std::shared_ptr<ui::BarButtonItem>& sendBarBtn() const { return sendBarBtn_; }
    // A send refused for pictures without a tag asks for the uploads of those whose rows never showed.
    virtual void uploadUnshownPictures();

    // The send button's caption for a mode, the paid flags and the post-trading setting.
    static std::string sendCaption(bool editing, bool buyGift, bool buyMoney, bool postTrading);
    // How many pictures the album may add to `pictureCount`; 0 when it must not open.
    static std::size_t albumLimit(std::size_t pictureCount);

    // Buttons and the leave flow.
    void sendPost();
    void back();

private:
    std::shared_ptr<PostingViewController> self();
    // Fills the composer with the subject: the title, and the content as blocks after those already
    // there.
    void TransmissEditingSubjectTitle(const std::string& title, const std::string& content,
        const std::optional<std::string>& place, const std::shared_ptr<Post>& post);
    std::shared_ptr<PostingHost> postingHost();
    void setUpSendButton();
    void showNewPostBoxView();
    void settlePaidFlags();
    void showTransmitted();
    bool paid() const { return buyGiftPostChannel_ || buyMoneyPostChannel_; }
    void closeScreen();
    void keyboardWillShow(const base::Notification& notification);

    ui::ViewController& postingScreen() override { return *this; }
    bool postingPaid() const override { return paid(); }
    void postingReload() override { blocks_->reload(); }
    NewPostBoxView* postingBoxView() override { return boxView_.get(); }
    void postingSaveDraft() override;
    void postingClose() override { closeScreen(); }

    const bool editingsubject_;
    bool buyGiftPostChannel_;
    bool buyMoneyPostChannel_;
    std::string title_;
    std::string content_;
    std::optional<std::string> place_;
    std::shared_ptr<Post> post_;
    bool transmitted_ = false;
    std::optional<composer::PostingParams::Subject> onAppear_;
    const std::shared_ptr<Pindao> selectedPindao_;
    const std::shared_ptr<PostingPlace> placePart_ = std::make_shared<PostingPlace>();
    const std::shared_ptr<PostingBlocks> blocks_ = std::make_shared<PostingBlocks>(placePart_);
    const std::shared_ptr<PostingToolBar> toolBar_ = std::make_shared<PostingToolBar>(blocks_, placePart_);
    const std::shared_ptr<PostingQuestions> questions_ = std::make_shared<PostingQuestions>();
    std::shared_ptr<NewPostBoxView> boxView_;
    std::shared_ptr<ui::BarButtonItem> sendBarBtn_;
    std::shared_ptr<ui::Button> sendButton_;
    bool observing_ = false;
    std::vector<base::ObserverToken> observers_;
};
