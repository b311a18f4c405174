/*
 * Shows one local music file in two lines: the name above, the size at the left and the album at
 * the right below. setModel fills the three labels from the row's model, with sizeText turning the
 * byte count into words. layoutSubviews places them from the width alone, so a change of text
 * needs no new layout.
 */
#include "audio/music/LocalAudioFilesCell.h"

#include "gfx/Font.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kMargin = 15;

// The format must hold exactly one floating-point conversion, since one double is passed for it.
std::string formatted(const char* format, float value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
    return text;
}

} // namespace

LocalAudioFilesCell::LocalAudioFilesCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    MusicNameLab_ = std::make_shared<ui::Label>();
    MusicNameLab_->setFont(gfx::Font::systemFont(15));
    MusicNameLab_->setTextColor(ui::Color::rgb(50, 50, 50));
    SingerLab_ = std::make_shared<ui::Label>();
    SingerLab_->setFont(gfx::Font::systemFont(12));
    SingerLab_->setTextColor(ui::Color::rgb(153, 153, 153));
    AlbumLab_ = std::make_shared<ui::Label>();
    AlbumLab_->setFont(gfx::Font::systemFont(12));
    AlbumLab_->setTextColor(ui::Color::rgb(153, 153, 153));
    AlbumLab_->setTextAlignment(gfx::TextAlignment::Right);
    for (const auto& label : {MusicNameLab_, SingerLab_, AlbumLab_})
        contentView()->addSubview(label);
}

// 1536 bytes give "1.50KB" and 1048576 still give "1024.00KB", as the first limit is inclusive.
// 5242880 give "5.00MB", and 1048576000, which is 1000 MB, give "0.98GB".
std::string LocalAudioFilesCell::sizeText(float bytes)
{
    const float kilobytes = bytes / 1024.0f;
    if (kilobytes <= 1024.0f)
        return formatted("%.2lfKB", kilobytes);
    const float megabytes = bytes / 1048576.0f;
    // Above 999 MB, not 1024, the size is told in GB.
    if (megabytes > 999.0f)
        return formatted("%.2lfGB", megabytes / 1024.0f);
    return formatted("%.2lfMB", megabytes);
}

void LocalAudioFilesCell::setModel(std::shared_ptr<LocalMusicModel> Model)
{
    Model_ = std::move(Model);
    // A null model is kept, but the labels are left as they are.
    if (!Model_)
        return;
    MusicNameLab_->setText(Model_->MusicName);
    AlbumLab_->setText(Model_->album);
    // Files of the download folder have no singer: the row shows their size there.
    SingerLab_->setText(sizeText(Model_->MusicSize));
}

void LocalAudioFilesCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    // At a width of 375 the inner width is 345, so the size runs from 15 to 187.5 and the album
    // from there to 360. A row narrower than both margins gets labels of width 0.
    const double inner = std::max(0.0, width - 2 * kMargin);
    MusicNameLab_->setFrame({kMargin, 9, inner, 22});
    SingerLab_->setFrame({kMargin, 33, inner / 2, 18});
    AlbumLab_->setFrame({kMargin + inner / 2, 33, inner / 2, 18});
}
