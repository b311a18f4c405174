#include "postpage/PostViewController.h"

#include <string>
#include <vector>

// Operations the post page names for work still to come; each does nothing yet.

void PostViewController::requstUserPm()
{
}

void PostViewController::getShareUrl()
{
}

void PostViewController::cachePindaoKind()
{
}

void PostViewController::showShareView()
{
}

void PostViewController::requestPraise()
{
}

void PostViewController::requestReward()
{
}

void PostViewController::managerBtnClicked()
{
}

void PostViewController::setupReviewBtnForApplication()
{
}

void PostViewController::setupReviewBtnForStatus()
{
}

void PostViewController::keyboardWasShown(const base::Json&)
{
}

void PostViewController::keyboardWillBeHidden(const base::Json&)
{
}

void PostViewController::postViewClickedPrizeBtn(KRPostView&, const std::string&, int32_t, const std::string&)
{
}

void PostViewController::postViewClickedBuyBtn(KRPostView&, ui::Button&)
{
}

void PostViewController::postViewClickedReview()
{
}

void PostViewController::postViewClickOpprove(const std::string&, const std::string&)
{
}

void PostViewController::ClickThinkGoodBtn(ui::Button&, ui::Label&)
{
}

void PostViewController::delPost()
{
}

void PostViewController::setupReport(bool)
{
}

void PostViewController::postMoreBtnViewSelectedChannelId(PostMoreBtnView&, const std::string&)
{
}

void PostViewController::postMoreBtnViewSelectedBtnArray(PostMoreBtnView&, const std::vector<std::string>&)
{
}

// A share finished: the page says how it went.
void PostViewController::showHUD(bool success)
{
    if (success)
        showMsg();
    else
        showErrorMsg({});
}
