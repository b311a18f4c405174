#pragma once

#include "posts/public/OpproveTagButtons.h"

#include "uikit/controls/TRMGradeProgressView.h"
#include "uikit/text/TRMAuthorityLabel.h"

#include "models/certification/KRVMineOpproveTagModel.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MyTableViewHeadCellDelegate {
public:
    virtual ~MyTableViewHeadCellDelegate() = default;
    // A certification tag of a channel was tapped: its id as text and its caption.
    virtual void MyHeadCellClickOpproveBtn(const std::string& pindaoId, const std::string& name) = 0;
};

// What the me tab's header shows of the member.
struct MeHeaderRow {
    int64_t imageId = 0;
    std::string name;
    int64_t uid = 0;
    bool loggedIn = false;
    std::string expStr;
    int32_t grade = 0;
    // TRMAuthorityLabel's value: -1 none.
    int32_t authority = -1;
    std::vector<KRVMineOpproveTagModel> tags;
};

// The me tab's header: head image, name, member id, grade, authority badge and the certification
// tags flowing right of the name (onto one second line at most).
class MyTableViewHeadCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyTableViewHeadCell";

    explicit MyTableViewHeadCell(std::string reuseIdentifier = kReuseIdentifier);
    static double heightWithCell() { return 80; }

    std::weak_ptr<MyTableViewHeadCellDelegate> delegate;

    void configure(const MeHeaderRow& row);

    const std::shared_ptr<ui::ImageView>& headView() const { return headView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& UIDLabel() const { return UIDLabel_; }
    const std::shared_ptr<TRMGradeProgressView>& gradeProgressView() const { return gradeProgressView_; }
    const std::shared_ptr<TRMAuthorityLabel>& authorLabel() const { return authorLabel_; }

    const std::vector<KRVMineOpproveTagModel>& opproveArray() const { return opproveArray_; }
    // Rebuilds the tag buttons.
    void setOpproveArray(std::vector<KRVMineOpproveTagModel> tags);
    const std::vector<std::shared_ptr<KRVOpproveButton>>& tagBtnArrM() const { return tags_.tagBtnArrM(); }
    // A tag of channel 0 tells the member no such certification exists.
    void opproveBtnClick(long kindId, const std::string& title);

    void layoutSubviews() override;

private:
    // Shows the head image, name and member id.
    void updateUI();

    int64_t userImageID = 0;
    std::string name;
    int64_t UID = 0;
    bool isLogined = false;
    std::shared_ptr<ui::ImageView> headView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> UIDLabel_;
    std::shared_ptr<TRMGradeProgressView> gradeProgressView_;
    std::shared_ptr<TRMAuthorityLabel> authorLabel_;
    std::vector<KRVMineOpproveTagModel> opproveArray_;
    OpproveTagButtons tags_;
};
