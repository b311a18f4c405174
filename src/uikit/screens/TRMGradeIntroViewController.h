#pragma once

#include "ui/ViewController.h"
#include "ui/WebView.h"

#include <cstdint>
#include <memory>
#include <string>

// The member whose grades the page explains.
struct TRMGradeIntroParams {
    int32_t grade = 0;
    std::string name;
    int64_t UID = 0;
    int64_t imgID = 0;
    int64_t currentExp = 0;
};

// The community site's page that explains the grades for one member.
class TRMGradeIntroViewController : public ui::ViewController {
public:
    static constexpr const char* kIdentifier = "TRMGradeIntroViewController";

    explicit TRMGradeIntroViewController(TRMGradeIntroParams member)
        : member_(std::move(member))
    {
    }
    const TRMGradeIntroParams& member() const { return member_; }

    // The site's grade page for a member: the app id, "level", the member id, the name (one
    // percent-encoded path segment), the head picture's id and the experience.
    static std::string gradePageAddress(
        const std::string& name, int64_t uid, int64_t imgID, int64_t currentExp);

    void viewDidLoad() override;

    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

private:
    void setUpNav();
    void setUpWebView();

    TRMGradeIntroParams member_;
    std::shared_ptr<ui::WebView> webView_;
};
