#include "postpage/PostViewController.h"

#include <optional>
#include <string>
#include <vector>

// Deleting the post, moving it to another channel of its kind, making it the channel's template,
// editing it in the long-post composer and reporting it.

const std::vector<std::string>& PostViewController::reportReasons()
{
    static const std::vector<std::string> reasons{"色情低俗", "垃圾广告", "诈骗", "侵权", "违反法律法规", "其他"};
    return reasons;
}

void PostViewController::delPostBtnClicked()
{
}

void PostViewController::delPost()
{
}

void PostViewController::moveChannel()
{
}

void PostViewController::setupDoDur()
{
}

void PostViewController::EditingSubject(const std::string&, const std::string&, const std::optional<std::string>&)
{
}

void PostViewController::showReportSheet()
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
