#pragma once

#include "ui/CollectionViewCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <cstdint>
#include <memory>
#include <string>

class MusicInfo;

// "%zd:%02zd" of a length in milliseconds: whole minutes, then the seconds of the last minute.
std::string musicTimeWithInterval(long long milliseconds);
// What a music entry shows for its length: the length, or "无音频" for an entry without a clip.
std::string musicLengthText(const MusicInfo& info);

// The tile of one entry of a music channel's grid: cover, title, length, author with read count.
class FMCollectionCell : public ui::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "FmCollectionCellIdentifier";

    explicit FMCollectionCell(ui::Rect frame = {});

    const std::shared_ptr<MusicInfo>& FmModel() const { return model_; }
    void setFmModel(std::shared_ptr<MusicInfo> model);

    const std::shared_ptr<ui::ImageView>& FmIconView() const { return icon_; }
    const std::shared_ptr<ui::Label>& FMNameLab() const { return name_; }
    const std::shared_ptr<ui::Label>& FmTimeLab() const { return time_; }
    const std::shared_ptr<ui::Label>& NameWithRedCtLab() const { return author_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<MusicInfo> model_;
    std::shared_ptr<ui::ImageView> icon_;
    std::shared_ptr<ui::Label> name_;
    std::shared_ptr<ui::Label> time_;
    std::shared_ptr<ui::Label> author_;
};
