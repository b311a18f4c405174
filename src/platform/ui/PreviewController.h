#pragma once

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

#include "base/BackgroundQueue.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ui {

class PreviewController;

class PreviewControllerDataSource {
public:
    virtual ~PreviewControllerDataSource() = default;
    virtual long numberOfPreviewItems(PreviewController& controller) = 0;
    // The local file path of item `index`.
    virtual std::string previewItemAt(PreviewController& controller, long index) = 0;
};

// How a previewed file is shown.
enum class PreviewKind {
    None, // nothing to show yet, or the file is still being read
    Picture, // a picture the image codecs decode
    Text, // UTF-8 text without NUL bytes (a long file shows its beginning)
    File, // anything else: the file's name and size
};

// Shows one local file of its data source at a time, filling its view, titled with the file's name. The file
// is read and decoded off the main loop; the view shows it when that is done.
class PreviewController : public ViewController {
public:
    // A text file shows at most this many bytes.
    static constexpr std::size_t kMaxTextBytes = 512 * 1024;

    void setDataSource(std::weak_ptr<PreviewControllerDataSource> dataSource)
    {
        dataSource_ = std::move(dataSource);
    }
    long currentPreviewItemIndex() const { return currentIndex_; }
    void setCurrentPreviewItemIndex(long index);
    // Asks the data source again and shows the current item.
    void reloadData();

    // Subclasses that override these call them first.
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

    PreviewKind shownKind() const { return kind_; }
    const std::string& shownPath() const { return path_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<TextView>& textView() const { return textView_; }
    const std::shared_ptr<Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<Label>& sizeLabel() const { return sizeLabel_; }

    // "0 B", "980 B", "1.5 KB", "2.0 MB", "1.2 GB".
    static std::string sizeText(std::int64_t bytes);

private:
    struct Content;
    static Content read(const std::string& path);
    void show(Content content);

    std::weak_ptr<PreviewControllerDataSource> dataSource_;
    long currentIndex_ = 0;
    PreviewKind kind_ = PreviewKind::None;
    std::string path_;
    base::BackgroundTask reading_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<TextView> textView_;
    std::shared_ptr<View> fileView_;
    std::shared_ptr<Label> nameLabel_;
    std::shared_ptr<Label> sizeLabel_;
};

} // namespace ui
