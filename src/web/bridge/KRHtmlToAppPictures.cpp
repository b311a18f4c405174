// The bridge's pictures: the album picker writes the chosen pictures into the temporary folder and
// answers their addresses; an upload sends one of those files and answers the new image's id.
#include "web/KRHtmlToApp.h"
#include "web/bridge/BridgeAnswers.h"

#include "core/net/UploadImage.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/HNPNavigationController.h"

#include "base/BackgroundQueue.h"
#include "base/Dates.h"
#include "base/Files.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "base/Text.h"
#include "gfx/Image.h"
#include "kits/MultiImagePicker.h"
#include "kits/ProgressHUD.h"
#include "ui/NavigationController.h"
#include "ui/WebView.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;
using Screen = KRHtmlToApp::Screen;

constexpr double kPictureJpegQuality = 0.5;
// How long the upload's bar stays after the upload ends.
constexpr double kPictureHudLinger = 0.5;

// Hands the picker's answers to the router's single instance, which cannot be held by a weak pointer.
class PicturePickerDelegate : public kits::MultiImagePickerDelegate {
public:
    void imagePickerDidSelectAssets(
        kits::MultiImagePicker& picker, const std::vector<kits::PhotoAsset>& assets) override
    {
        KRHtmlToApp::sharedKRHtmlToApp().imagePickerController(picker, assets);
    }
    void imagePickerDidSelectAsset(kits::MultiImagePicker& picker, const kits::PhotoAsset& asset) override
    {
        KRHtmlToApp::sharedKRHtmlToApp().imagePickerController(picker, {asset});
    }
    void imagePickerDidCancel(kits::MultiImagePicker& picker) override
    {
        KRHtmlToApp::sharedKRHtmlToApp().imagePickerControllerDidCancel(picker);
    }
};

// What the bridge keeps of its pictures for this run: the files it wrote (the only ones a page may
// upload) and the work under way.
struct PictureFiles {
    std::shared_ptr<PicturePickerDelegate> pickerDelegate = std::make_shared<PicturePickerDelegate>();
    std::set<std::string> written;
    // Names handed out whose files are still being written.
    std::set<std::string> reserved;
    std::vector<base::BackgroundTask> tasks;

    static PictureFiles& shared() { return base::Singleton<PictureFiles>::instance(); }

    void keep(base::BackgroundTask task)
    {
        std::erase_if(tasks, [](const base::BackgroundTask& t) { return !t.isActive(); });
        tasks.push_back(std::move(task));
    }
};

// The local wall-clock time in whole seconds since 1970, as the file numbers count it.
int32_t pictureLocalSeconds()
{
    const base::DateComponents local = base::dateComponents(base::secondsSince1970());
    std::tm fields{};
    fields.tm_year = local.year - 1900;
    fields.tm_mon = local.month - 1;
    fields.tm_mday = local.day;
    fields.tm_hour = local.hour;
    fields.tm_min = local.minute;
    fields.tm_sec = local.second;
    return static_cast<int32_t>(timegm(&fields));
}

bool pictureNameTaken(const std::string& path)
{
    std::error_code error;
    // A link counts as taken even when it points nowhere: the client never writes through one.
    return PictureFiles::shared().written.contains(path) || PictureFiles::shared().reserved.contains(path)
        || fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

// "tmp<seconds>.jpg" in the temporary folder; pictures of one second take the next free number.
std::string pictureReservePath()
{
    const std::string folder = base::tmpFolder();
    for (int64_t number = pictureLocalSeconds();; ++number) {
        std::string path = folder + "/tmp" + std::to_string(number) + ".jpg";
        if (!pictureNameTaken(path)) {
            PictureFiles::shared().reserved.insert(path);
            return path;
        }
    }
}

// Off the main loop: the JPEG written to its (fresh) path. False when nothing usable was written.
bool pictureWrite(const gfx::Image& image, const std::string& path)
{
    std::optional<std::string> jpeg = image.jpegData(kPictureJpegQuality);
    if (!jpeg)
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(jpeg->data(), static_cast<std::streamsize>(jpeg->size()));
    out.close();
    if (!out) {
        std::error_code error;
        fs::remove(path, error);
        return false;
    }
    return true;
}

void pictureSettle(const std::string& path, bool written)
{
    PictureFiles& files = PictureFiles::shared();
    files.reserved.erase(path);
    if (written)
        files.written.insert(path);
}

// The picture of an asset: its full-screen picture, else its thumbnail.
const gfx::Image& pictureOfAsset(const kits::PhotoAsset& asset)
{
    return asset.fullScreenImage.isNull() ? asset.thumbnail : asset.fullScreenImage;
}

void pictureAnswer(const std::string& key, const base::Json& answer)
{
    base::post(
        [key, text = web::answerJson(answer)] { KRHtmlToApp::sharedKRHtmlToApp().handleSuccess(key, text); });
}

} // namespace

void KRHtmlToApp::choseImageWithNum(int maximum, const Screen& vc)
{
    if (!vc)
        return;
    auto picker = std::make_shared<kits::MultiImagePicker>();
    picker->minimumNumberOfSelection = 1;
    picker->maximumNumberOfSelection = static_cast<std::size_t>(std::max(maximum, 1));
    picker->allowsMultipleSelection = true;
    picker->setTitle(localized("照片"));
    picker->setDelegate(PictureFiles::shared().pickerDelegate);
    vc->presentViewController(std::make_shared<HNPNavigationController>(picker), true);
}

void KRHtmlToApp::imagePickerController(
    kits::MultiImagePicker&, const std::vector<kits::PhotoAsset>& didSelectAssets)
{
    // The answer follows the dismissal; a screen closed meanwhile takes the pick with it.
    Screen screen = vc();
    if (!screen)
        return;
    screen->dismissViewController(
        true, [assets = didSelectAssets] { KRHtmlToApp::sharedKRHtmlToApp().addJsWithAssets(assets); });
}

void KRHtmlToApp::imagePickerControllerDidCancel(kits::MultiImagePicker&)
{
    dismissImagePickerController();
}

void KRHtmlToApp::dismissImagePickerController()
{
    Screen screen = vc();
    if (!screen)
        return;
    if (screen->presentedViewController())
        screen->dismissViewController(true);
    else if (auto navigation = screen->navigationController())
        navigation->popToViewController(screen, true);
}

void KRHtmlToApp::addJsWithAssets(const std::vector<kits::PhotoAsset>& assets)
{
    // Names are handed out here, in order, so the files of one pick never share one; the encoding
    // and writing run off the main loop.
    std::vector<std::pair<gfx::Image, std::string>> pictures;
    for (const kits::PhotoAsset& asset : assets)
        pictures.emplace_back(pictureOfAsset(asset), pictureReservePath());
    std::vector<std::string> paths;
    for (const auto& picture : pictures)
        paths.push_back(picture.second);
    PictureFiles::shared().keep(base::BackgroundQueue::shared().run(
        [pictures] {
            std::vector<bool> written;
            for (const auto& [image, path] : pictures)
                written.push_back(pictureWrite(image, path));
            return written;
        },
        [paths](std::vector<bool> written) {
            base::Json localIds = base::Json::array();
            for (std::size_t i = 0; i < paths.size(); ++i) {
                pictureSettle(paths[i], written[i]);
                // A picture that could not be written has no address to give.
                if (written[i])
                    localIds.push_back("file://" + paths[i]);
            }
            pictureAnswer("choseImage", {{"localIds", std::move(localIds)}});
        }));
}

std::string KRHtmlToApp::filePathWithImage(const gfx::Image& image)
{
    const std::string path = pictureReservePath();
    const bool written = pictureWrite(image, path);
    pictureSettle(path, written);
    return written ? path : std::string();
}

std::optional<std::string> KRHtmlToApp::bridgePicturePath(const std::string& address)
{
    constexpr std::string_view kScheme = "file://";
    if (!base::startsWith(address, kScheme))
        return std::nullopt;
    // The engine may have escaped the address on its way back ("%20" for a blank).
    std::optional<std::string> path = base::percentDecode(std::string_view(address).substr(kScheme.size()));
    if (!path || !PictureFiles::shared().written.contains(*path))
        return std::nullopt;
    // Only the file as written: a link put in its place is not followed.
    std::error_code error;
    if (fs::symlink_status(*path, error).type() != fs::file_type::regular)
        return std::nullopt;
    return path;
}

void KRHtmlToApp::uploadImageWithAddress(bool showBar, const std::string& address, const Screen& vc)
{
    std::optional<std::string> path = bridgePicturePath(address);
    if (!path)
        return;
    std::weak_ptr<ui::ViewController> asking = vc;
    PictureFiles::shared().keep(
        base::BackgroundQueue::shared().run([path = *path] { return gfx::Image::fromFile(path); },
            [asking, showBar](std::optional<gfx::Image> picture) {
                // A file that no longer holds a picture uploads nothing.
                if (!picture)
                    return;
                std::shared_ptr<kits::ProgressHUD> hud;
                auto screen = asking.lock();
                if (showBar && screen) {
                    auto view = screen->view();
                    hud = kits::ProgressHUD::make(view);
                    view->addSubview(hud);
                    hud->setMode(kits::ProgressHUD::Mode::DeterminateHorizontalBar);
                    hud->removeFromSuperViewOnHide = true;
                    hud->show(true);
                }
                std::weak_ptr<kits::ProgressHUD> bar = hud;
                UploadImage::uploadWithImage(
                    *picture,
                    [bar](int64_t, int64_t totalWritten, int64_t totalExpected) {
                        if (auto shown = bar.lock(); shown && totalExpected > 0)
                            shown->setProgress(
                                static_cast<double>(totalWritten) / static_cast<double>(totalExpected));
                    },
                    [bar](const std::optional<std::string>& tag, const std::optional<net::HttpError>&) {
                        if (auto shown = bar.lock())
                            shown->hide(true, kPictureHudLinger);
                        // "[img:<id>]"; a refused or failed upload answers nothing.
                        if (!tag || tag->size() < 6 || !base::startsWith(*tag, "[img:"))
                            return;
                        pictureAnswer("uploadImage", {{"serverId", tag->substr(5, tag->size() - 6)}});
                    });
            }));
}

void KRHtmlToApp::hudWasHidden(kits::ProgressHUD& hud)
{
    hud.removeFromSuperview();
}
