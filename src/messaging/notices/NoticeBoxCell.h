#pragma once

#include "messaging/notices/UnReadMsg.h"

#include "ui/TableViewCell.h"

#include <string>

// The row under a notice of the notice box: when it came on the left, what a tap does on the right
// ("contact the managers" for a chat link, else "see the details"), both small and grey.
class NoticeBoxCell : public ui::TableViewCell {
public:
    explicit NoticeBoxCell(std::string reuseIdentifier);

    void configure(const UnReadMsg& notice);
};
