#pragma once

#include "discover/public/TRMKeywordLabel.h"
#include "discover/public/TRMSearchTopicModel.h"
#include "posts/public/KRPostListButton.h"

#include "gfx/Font.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

#include <memory>
#include <string>

// A topic a search found, and the word searched for.
struct FoundTopicRow {
    std::shared_ptr<TRMSearchTopicModel> topic;
    std::string word;
};

// A topic found by a search: its channel's icon and name, its title (the searched word in red), the
// first part of its text, its top or elite mark and its praise and reply counts.
class TRMSearchTopicCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "topicCell";

    explicit TRMSearchTopicCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

    const std::shared_ptr<TRMSearchTopicModel>& topic() const { return topic_; }
    // Fills the row; the title is plain until the page sets the word.
    void setTopic(std::shared_ptr<TRMSearchTopicModel> topic);
    // The topic with the word in red where its title holds it (a topic without a subject takes the
    // word all the same).
    void configure(const FoundTopicRow& row);

    const std::shared_ptr<ui::Button>& headBtn() const { return headBtn_; }
    const std::shared_ptr<ui::Label>& channelTitleLabel() const { return channelTitleLabel_; }
    const std::shared_ptr<TRMKeywordLabel>& topicTitleLabel() const { return topicTitleLabel_; }
    const std::shared_ptr<ui::Label>& topicContentLabel() const { return topicContentLabel_; }
    const std::shared_ptr<ui::Button>& setTopBtn() const { return setTopBtn_; }
    const std::shared_ptr<ui::Button>& eliteBtn() const { return eliteBtn_; }
    const std::shared_ptr<KRPostListButton>& praiseBtn() const { return praiseBtn_; }
    const std::shared_ptr<KRPostListButton>& replyBtn() const { return replyBtn_; }
    std::shared_ptr<ui::View> lineView() const { return lineView_.lock(); }

    // The same measure as the record's.
    static double getHeightOfPartOfTopic(const std::string& text, const gfx::Font& font)
    {
        return TRMSearchTopicModel::getHeightOfPartOfTopic(text, font);
    }

    void layoutSubviews() override;

private:
    void initSubviews();

    std::shared_ptr<TRMSearchTopicModel> topic_;
    std::shared_ptr<ui::Button> headBtn_;
    std::shared_ptr<ui::Label> channelTitleLabel_;
    std::shared_ptr<TRMKeywordLabel> topicTitleLabel_;
    std::shared_ptr<ui::Label> topicContentLabel_;
    std::shared_ptr<ui::Button> setTopBtn_;
    std::shared_ptr<ui::Button> eliteBtn_;
    std::shared_ptr<KRPostListButton> praiseBtn_;
    std::shared_ptr<KRPostListButton> replyBtn_;
    std::weak_ptr<ui::View> lineView_;
};
