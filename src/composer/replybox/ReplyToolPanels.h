#pragma once

#include "audio/public/AudioRecordView.h"
#include "composer/public/AlbumSelectionRule.h"
#include "composer/public/KRVFaceScrollView.h"
#include "composer/replybox/WaitUploadImageView.h"
#include "composer/tools/DrawPictureView.h"
#include "composer/tools/VoiceClipUpload.h"

#include "kits/CameraPicker.h"
#include "kits/MultiImagePicker.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Every panel and picker of a reply bar reports here and is passed on to the bar. The bar owns it,
// so the panels' weak links die with the bar.
template <class Box>
class ReplyToolPanels : public KRVFaceScrollViewDelegate,
                        public AudioRecordDelegate,
                        public DrawPictureDelegate,
                        public WaitUploadImageDelegate,
                        public kits::MultiImagePickerDelegate,
                        public kits::CameraPickerDelegate {
public:
    explicit ReplyToolPanels(Box& box)
        : box_(box)
    {
    }
    void faceScrollViewSelectedFaceName(KRVFaceScrollView&, const std::string& faceName) override
    {
        box_.faceScrollViewSelectedFaceName(faceName);
    }
    void faceScrollViewSelectedDeleteButton(KRVFaceScrollView&, ui::Button&) override
    {
        box_.faceScrollViewSelectedDeleteButton();
    }
    void audioRecordViewCreatedAudio(AudioRecordView&, const std::string& path, long audioLen) override
    {
        box_.audioRecordViewCreatedAudio(path, audioLen);
    }
    void audioRecordViewWithCancelAudio(AudioRecordView&) override { box_.audioRecordViewWithCancelAudio(); }
    void drawPictureViewUploadImage(DrawPictureView&, const gfx::Image& image) override
    {
        box_.drawPictureViewUploadImage(image);
    }
    void waitUploadImageViewdidClickedAddPhotoBtn() override { box_.waitUploadImageViewdidClickedAddPhotoBtn(); }
    void imagePickerDidSelectAssets(kits::MultiImagePicker&, const std::vector<kits::PhotoAsset>& assets) override
    {
        box_.imagePickerDidSelectAssets(assets);
    }
    void imagePickerDidSelectAsset(kits::MultiImagePicker&, const kits::PhotoAsset&) override
    {
        box_.imagePickerDidSelectAsset();
    }
    void imagePickerDidCancel(kits::MultiImagePicker&) override { box_.imagePickerDidCancel(); }
    bool imagePickerShouldSelectAsset(
        kits::MultiImagePicker& picker, const std::string&, std::size_t selectedCount) override
    {
        return albumPickerMaySelect(picker, selectedCount);
    }
    void cameraPickerDidFinishPicking(kits::CameraPicker&, const kits::PickedMedia& media) override
    {
        box_.imagePickerDidFinishPickingMedia(media);
    }
    void cameraPickerDidCancel(kits::CameraPicker&) override { box_.imagePickerDidCancel(); }

    // The bar's one voice clip. A finished recording starts its upload and shows the red dot;
    // `uploaded` runs on the bar once the upload marked the clip, unless another took its place.
    static void takeVoiceClip(Box& box, const std::string& path, std::function<void(Box&)> uploaded)
    {
        const std::weak_ptr<Box> weak = box.self();
        auto clip = uploadVoiceClip(
            path,
            [weak](const std::shared_ptr<WaitUploadAudio>& clip) {
                auto bar = weak.lock();
                return bar && clip == bar->waitUploadAudio_;
            },
            [weak, uploaded = std::move(uploaded)] {
                if (auto bar = weak.lock())
                    uploaded(*bar);
            });
        if (!clip)
            return;
        box.audioNumLabel_->setHidden(false);
        box.waitUploadAudio_ = clip;
    }
    // The re-record button: no clip any more.
    static void dropVoiceClip(Box& box)
    {
        box.audioNumLabel_->setHidden(true);
        box.waitUploadAudio_ = std::make_shared<WaitUploadAudio>();
    }

private:
    Box& box_;
};
