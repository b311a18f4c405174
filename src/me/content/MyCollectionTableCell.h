#pragma once

#include "base/Json.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

// One collected post, as the service sent it.
struct MyCollectionRecord {
    std::string postId;
    std::string url;
    std::string subject;
    std::string ownerName;
    int64_t ownerUid = 0;
    int64_t imgId = 0;
    base::Json createTime;

    static MyCollectionRecord modelWithDic(const base::Json& dic);
};

// A collected post: the author's picture in a white ring, the author's name, the post's title and
// when it was collected.
class MyCollectionTableCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "Cell";

    explicit MyCollectionTableCell(std::string reuseIdentifier = kReuseIdentifier);

    void configure(const MyCollectionRecord& record);

    const std::shared_ptr<ui::ImageView>& headBg() const { return headBg_; }
    const std::shared_ptr<ui::Button>& head() const { return head_; }
    const std::shared_ptr<ui::Label>& name() const { return name_; }
    const std::shared_ptr<ui::Label>& msgLabel() const { return msgLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }

private:
    std::shared_ptr<ui::ImageView> headBg_;
    std::shared_ptr<ui::Button> head_;
    std::shared_ptr<ui::Label> name_;
    std::shared_ptr<ui::Label> msgLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
};
