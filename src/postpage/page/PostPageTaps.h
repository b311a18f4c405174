#pragma once

#include "postpage/public/KRPostView.h"

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "ui/AlertView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class KRRichTextRun;
class Post;
class PostMoney;
class PostPageHost;
class PostReview;
namespace ui {
class Button;
class ImageView;
} // namespace ui

// The post page's taps: the header's calls (people, channels, pictures, links, rewards, buying, the
// review, the music bar), the pictures of the header and the reply rows, telephone numbers and the
// attachments' downloads. It answers the header and its own alerts, as a part of its page.
class PostPageTaps : public KRPostViewDelegate, public ui::AlertViewDelegate {
public:
    static constexpr long kTelephoneAlertTag = 120;

    // The header's reward and buy buttons go to the money part, its review button to the review.
    PostPageTaps(PostPageHost& host, PostMoney& money, PostReview& review);
    PostPageTaps(const PostPageTaps&) = delete;
    PostPageTaps& operator=(const PostPageTaps&) = delete;

    // The number the telephone alert asks to call.
    const std::string& telephoneNumber() const { return telephoneNumberStr_; }

    // Hears the picture taps of every post page: only the one tapped shows its pictures.
    void observe();

    void postViewShouldRefresh(KRPostView& view) override;
    void postViewClickedImageView(KRPostView& view, ui::ImageView& imageView, const std::string& imageID) override;
    void postViewClickedHeadPortrait(KRPostView& view, const std::string& uid, int32_t imageID) override;
    void postViewClickedPindaoName(
        KRPostView& view, const std::string& pindaoName, const std::string& pindaoID) override;
    void postViewClickedDownloadBtn(KRPostView& view, ui::Button& button, const std::string& fileStr) override;
    void postViewClickedPrizeUserIcon(KRPostView& view, const std::string& uid) override;
    void postViewTextTouchEndRun(KRPostView&, const std::shared_ptr<KRRichTextRun>& run) override;
    bool respondsToTextTouchEndRun() const override { return true; }
    void postViewClickedPrizeBtn(KRPostView&, const std::string& userName, int32_t, const std::string& uid) override;
    void postViewClickedBuyBtn(KRPostView&, ui::Button& button) override;
    void postViewClickedReview() override;
    void postViewClickOpprove(const std::string& kindId, const std::string& channelName) override;
    // The music bar's previous / next: load the music list's current post.
    void SwitchToTheOnA() override;
    void SwitchToTheOnNext() override { SwitchToTheOnA(); }

    // Links open, telephone numbers ask first; other runs do nothing.
    void textTouchEndRun(const std::shared_ptr<KRRichTextRun>& run);
    // The telephone alert's call.
    void clickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex) override;
    void clickedheadPortraitWithUid(const std::string& uid);
    void clickedPindaoNameWithPindaoID(const std::string& pindaoID);
    void clickedImageWithText(const std::string& text, const std::string& imageID);
    void clickedImageWithText(const std::string& text, const std::string& imageID, const Post* post);
    // Observers of "clickedPostImage" and "clickedPostSuperCSImage".
    void clickedImage(const base::Json& userInfo);
    void clickedSuperCSImage(const base::Json& userInfo);
    // The ids of a text's "[img:<id>]" tags (any case), in text order.
    static std::vector<std::string> pictureTagIds(const std::string& text);
    // A download button's file string: "[file", the attachment id, the tagged size with its "]", the
    // display size, the file name, joined by ":". Null when it has fewer than five pieces.
    struct DownloadFile {
        std::string attachmentId;
        std::string displaySize;
        std::string fileName;
    };
    static std::optional<DownloadFile> downloadFileFromString(const std::string& fileStr);

private:
    std::shared_ptr<PostPageTaps> shared();
    // Pushes a routed screen with the bottom bar hidden.
    void pushRoute(const char* route, const base::Json& parameters);
    // The download-key request and the transfer for a button reading "下载".
    void requestDownload(const std::shared_ptr<ui::Button>& button, const DownloadFile& file);
    // A preview of the file with that MD5, or the attachment pages; true when a preview was pushed.
    bool openDownloadedFile(const std::string& md5);

    PostPageHost& host_;
    PostMoney& money_;
    PostReview& review_;
    std::string telephoneNumberStr_;
    std::vector<base::ObserverToken> observers_;
};
