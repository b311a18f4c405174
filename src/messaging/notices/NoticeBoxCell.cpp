/*
 * Fills the small row under a notice with its time and a hint of what a tap leads to.
 */
#include "messaging/notices/NoticeBoxCell.h"

#include "core/util/QLLocalizable.h"
#include "core/util/TimeUtil.h"
#include "gfx/Font.h"
#include "ui/Label.h"

#include <cstdlib>

NoticeBoxCell::NoticeBoxCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Value1, std::move(reuseIdentifier))
{
    setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    const ui::Color grey = ui::Color::rgb(159, 160, 160);
    for (const auto& label : {textLabel(), detailTextLabel()}) {
        label->setFont(gfx::Font::systemFont(11));
        label->setTextColor(grey);
    }
}

void NoticeBoxCell::configure(const UnReadMsg& notice)
{
    // The time arrives as text; one that does not start with a number counts as 0.
    textLabel()->setText(TimeUtil::getFriendlySimpleTime(std::atoll(notice.create_time_i.c_str())));
    // The word may stand at any place in the url for the first wording to be chosen.
    detailTextLabel()->setText(
        localized(notice.url.find("chat") != std::string::npos ? "联系管理员" : "查看详情"));
}
