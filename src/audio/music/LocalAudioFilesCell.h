#pragma once

#include "audio/music/LocalMusicModel.h"

#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// A row of the local-music picker: the file's name, its size where a song's singer would stand, and
// the album.
class LocalAudioFilesCell : public ui::TableViewCell {
public:
    static constexpr double kHeight = 60;

    LocalAudioFilesCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<LocalMusicModel>& Model() const { return Model_; }
    void setModel(std::shared_ptr<LocalMusicModel> Model);

    const std::shared_ptr<ui::Label>& MusicNameLab() const { return MusicNameLab_; }
    const std::shared_ptr<ui::Label>& SingerLab() const { return SingerLab_; }
    const std::shared_ptr<ui::Label>& AlbumLab() const { return AlbumLab_; }

    // "%.2lfKB" up to 1024 KB, "%.2lfMB" up to 999 MB, "%.2lfGB" above, in 32-bit arithmetic.
    static std::string sizeText(float bytes);

    void layoutSubviews() override;

private:
    std::shared_ptr<LocalMusicModel> Model_;
    std::shared_ptr<ui::Label> MusicNameLab_;
    std::shared_ptr<ui::Label> SingerLab_;
    std::shared_ptr<ui::Label> AlbumLab_;
};
