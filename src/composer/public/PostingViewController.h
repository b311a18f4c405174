#pragma once

#include "composer/public/PostingItem.h"
#include "uikit/screens/KRViewController.h"

#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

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

// The long-post composer. A first version: it keeps what its openers set and shows the chosen channel,
// a title field and one text area, filled with the post opened for editing or the channel's template.
class PostingViewController : public KRViewController {
public:
    bool isEditingsubject() const { return editingsubject_; }
    // The composer edits an existing post instead of writing a new one.
    void setEditingsubject(bool value) { editingsubject_ = value; }
    bool isBuyGiftPostChannel() const { return buyGiftPostChannel_; }
    void setBuyGiftPostChannel(bool value) { buyGiftPostChannel_ = value; }
    bool isBuyMoneyPostChannel() const { return buyMoneyPostChannel_; }
    void setBuyMoneyPostChannel(bool value) { buyMoneyPostChannel_ = value; }

    // The channel the post goes into, chosen by the screen that opened the composer.
    const std::shared_ptr<Pindao>& selectedPindao() const { return selectedPindao_; }
    void setSelectedPindao(std::shared_ptr<Pindao> pindao) { selectedPindao_ = std::move(pindao); }

    // Fills the composer with a post to edit, or with the template of a new post.
    void TransmissEditingSubjectTitle(const std::string& title, const std::string& content,
        const std::optional<std::string>& place, const std::shared_ptr<Post>& post);
    const std::string& editingTitle() const { return title_; }
    const std::string& editingContent() const { return content_; }
    const std::optional<std::string>& place() const { return place_; }
    const std::shared_ptr<Post>& editedPost() const { return post_; }

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    // Pops this page, or closes it when it is the root of what was presented.
    void back();

    // The blocks in screen order; made on first use, so a composer may have none at all.
    std::vector<PostingItem>& dataArray();
    bool hasDataArray() const { return dataArray_.has_value(); }

    // Made on first use, so a draft can fill it before the view loads.
    const std::shared_ptr<ui::TextField>& titlefield();

    // What the send reads besides the blocks and the title: the chosen place, the anonymity button
    // (selected: anonymous), the tool bar (its voice clip) and the send button's bar item.
    const std::optional<std::string>& location() const { return location_; }
    void setLocation(std::optional<std::string> location) { location_ = std::move(location); }
    const std::shared_ptr<ui::Button>& AnonymousBt() const { return anonymousBt_; }
    void setAnonymousBt(std::shared_ptr<ui::Button> button) { anonymousBt_ = std::move(button); }
    const std::shared_ptr<NewPostBoxView>& boxView() const { return boxView_; }
    void setBoxView(std::shared_ptr<NewPostBoxView> boxView) { boxView_ = std::move(boxView); }
    const std::shared_ptr<ui::BarButtonItem>& sendBarBtn() const { return sendBarBtn_; }
    void setSendBarBtn(std::shared_ptr<ui::BarButtonItem> item) { sendBarBtn_ = std::move(item); }
    // A send refused for pictures without a tag asks for the uploads of those whose rows never showed.
    virtual void uploadUnshownPictures() { }

    // The channel row and the text area, once the view has loaded.
    const std::shared_ptr<ui::Label>& pindaoLabel() const { return pindaoLabel_; }
    const std::shared_ptr<ui::TextView>& contentView() const { return contentView_; }

private:
    void showEditing();

    bool editingsubject_ = false;
    bool buyGiftPostChannel_ = false;
    bool buyMoneyPostChannel_ = false;
    std::string title_;
    std::string content_;
    std::optional<std::string> place_;
    std::shared_ptr<Post> post_;
    // A title or content handed over by the opener, which the view shows once loaded.
    bool transmitted_ = false;
    std::optional<std::vector<PostingItem>> dataArray_;
    std::shared_ptr<Pindao> selectedPindao_;
    std::shared_ptr<ui::Label> pindaoLabel_;
    std::shared_ptr<ui::View> separator_;
    std::shared_ptr<ui::TextField> titlefield_;
    std::shared_ptr<ui::TextView> contentView_;
    std::optional<std::string> location_;
    std::shared_ptr<ui::Button> anonymousBt_;
    std::shared_ptr<NewPostBoxView> boxView_;
    std::shared_ptr<ui::BarButtonItem> sendBarBtn_;
};
