/*
 * Reads the selected file on the background queue and shows the result in one of three overlapping
 * views. reloadData() clears the old state, asks the data source for a path and queues read(),
 * whose Content comes back to show(). read() tries a picture first, then text, and otherwise
 * leaves the name and size to be shown. The subviews exist only from viewDidLoad() on, so methods
 * that can run earlier check imageView_.
 */
#include "ui/PreviewController.h"

#include "gfx/Font.h"
#include "gfx/Image.h"

#include <glib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

namespace ui {

// Carries the outcome of read() to show(). `image` is set exactly when `kind` is Picture, and
// `size` stays 0 when the file is empty or its size cannot be read.
struct PreviewController::Content {
    PreviewKind kind = PreviewKind::File;
    std::string path;
    std::optional<gfx::Image> image;
    std::string text;
    std::int64_t size = 0;
};

namespace {

// The text of `bytes` when they read as UTF-8 without NUL; a cut at `kMaxTextBytes` may split the last
// character, which is dropped.
std::optional<std::string> textOf(std::string bytes, bool cut)
{
    const gchar* end = nullptr;
    if (!g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), &end)) {
        // An unfinished UTF-8 character has at most 3 bytes, so a cut text may leave no more than
        // that unchecked. Of 524288 bytes, 524286 valid ones leave 2 to drop; 524280 leave 8,
        // which means the file is not text.
        const auto valid = static_cast<std::size_t>(end - bytes.data());
        // A NUL stops the check too, and marks a binary file.
        if (!cut || valid + 3 < bytes.size() || bytes[valid] == '\0')
            return std::nullopt;
        bytes.resize(valid);
    }
    return bytes;
}

} // namespace

std::string PreviewController::sizeText(std::int64_t bytes)
{
    // A negative count reads as "0 B".
    if (bytes < 1024)
        return std::to_string(std::max<std::int64_t>(bytes, 0)) + " B";
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    // Stops at the last unit, so larger sizes stay in TB. 1536 bytes give 1.5 KB without a turn;
    // 2097152 start at 2048 KB and take one turn to 2.0 MB.
    while (value >= 1024 && unit + 1 < std::size(units)) {
        value /= 1024;
        ++unit;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f %s", value, units[unit]);
    return buffer;
}

// Static because it runs off the main loop: it works from the path alone and touches no controller
// state.
PreviewController::Content PreviewController::read(const std::string& path)
{
    Content content;
    content.path = path;
    std::error_code error;
    // The error_code overload reports a missing file without throwing; the preview then falls back
    // to the File kind.
    const auto size = std::filesystem::file_size(path, error);
    if (error || size == 0)
        return content;
    content.size = static_cast<std::int64_t>(size);
    if (auto image = gfx::Image::fromFile(path)) {
        content.kind = PreviewKind::Picture;
        content.image = std::move(image);
        return content;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::min<std::uintmax_t>(size, kMaxTextBytes), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Trims the buffer to what was really read; leftover NULs would make a text pass for a binary
    // file.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (auto text = textOf(std::move(bytes), size > kMaxTextBytes)) {
        content.kind = PreviewKind::Text;
        content.text = std::move(*text);
    }
    return content;
}

void PreviewController::viewDidLoad()
{
    auto root = view();
    root->setBackgroundColor(Color::white(1));

    imageView_ = std::make_shared<ImageView>();
    imageView_->setContentMode(ContentMode::ScaleAspectFit);
    textView_ = std::make_shared<TextView>();
    textView_->editable = false;
    textView_->setFont(gfx::Font::systemFont(15));
    textView_->setTextContainerInset({10, 10, 10, 10});
    fileView_ = std::make_shared<View>();
    nameLabel_ = std::make_shared<Label>();
    nameLabel_->setFont(gfx::Font::systemFont(17));
    nameLabel_->setTextAlignment(gfx::TextAlignment::Center);
    nameLabel_->setTextColor(Color::rgb(35, 35, 35));
    sizeLabel_ = std::make_shared<Label>();
    sizeLabel_->setFont(gfx::Font::systemFont(13));
    sizeLabel_->setTextAlignment(gfx::TextAlignment::Center);
    sizeLabel_->setTextColor(Color::rgb(137, 137, 137));
    fileView_->addSubview(nameLabel_);
    fileView_->addSubview(sizeLabel_);
    for (const std::shared_ptr<View>& shown :
        std::initializer_list<std::shared_ptr<View>>{imageView_, textView_, fileView_}) {
        shown->setHidden(true);
        root->addSubview(shown);
    }
    // An index set before the view loaded was only stored, so its item is requested here.
    reloadData();
}

void PreviewController::viewWillLayoutSubviews()
{
    if (!imageView_)
        return;
    const Rect bounds = view()->bounds();
    imageView_->setFrame(bounds);
    textView_->setFrame(bounds);
    fileView_->setFrame(bounds);
    const double middle = bounds.size.height / 2;
    nameLabel_->setFrame({20, middle - 30, bounds.size.width - 40, 24});
    sizeLabel_->setFrame({20, middle, bounds.size.width - 40, 18});
}

void PreviewController::setCurrentPreviewItemIndex(long index)
{
    currentIndex_ = index;
    if (isViewLoaded())
        reloadData();
}

void PreviewController::reloadData()
{
    // The earlier read is given up before the state is reset, since its result would belong to
    // another item.
    reading_.cancel();
    kind_ = PreviewKind::None;
    path_.clear();
    if (imageView_) {
        imageView_->setHidden(true);
        textView_->setHidden(true);
        fileView_->setHidden(true);
    }
    auto dataSource = dataSource_.lock();
    // With no data source or an index out of range, the kind stays None and all three views stay
    // hidden.
    if (!dataSource || currentIndex_ < 0 || currentIndex_ >= dataSource->numberOfPreviewItems(*this))
        return;
    path_ = dataSource->previewItemAt(*this, currentIndex_);
    navigationItem().setTitle(std::filesystem::path(path_).filename().string());
    // The reader gets its own copy of the path. The completion uses `this`, so the task is kept in
    // reading_ for as long as the controller needs it.
    reading_ = base::BackgroundQueue::shared().run(
        [path = path_] { return read(path); }, [this](Content content) { show(std::move(content)); });
}

void PreviewController::show(Content content)
{
    kind_ = content.kind;
    // Without subviews the content is dropped; viewDidLoad() requests it again.
    if (!imageView_)
        return;
    switch (content.kind) {
    case PreviewKind::Picture:
        imageView_->setImage(std::move(*content.image));
        imageView_->setHidden(false);
        break;
    case PreviewKind::Text:
        textView_->setText(std::move(content.text));
        textView_->setHidden(false);
        break;
    case PreviewKind::File:
    case PreviewKind::None:
        nameLabel_->setText(std::filesystem::path(content.path).filename().string());
        sizeLabel_->setText(sizeText(content.size));
        fileView_->setHidden(false);
        break;
    }
}

} // namespace ui
