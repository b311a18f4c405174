// A system message's content of any bytes, rewritten as its row shows it: every link is a non-empty
// text found in the rewritten text, a message links no post and no member it does not name, a text
// without tags stands as it is, and the row lays the text out with its links.
#include "messaging/notices/KRVSysMsgController.h"
#include "messaging/notices/SysMsgText.h"

#include "core/util/QLLocalizable.h"

#include "FuzzEntry.h"
#include "FuzzQuiet.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_sysmsg_content {

VELMORA_FUZZ_ENTRY
{
    fuzz::quietLogs();
    // A link's words are looked up: chosen as the app does at start-up, or they read empty.
    static const bool chosen = (QLLocalizable::initUserLanguageToChinese(), true);
    (void)chosen;
    const std::string content(reinterpret_cast<const char*>(data), size);
    const SysMsgText out = rewriteSysMsg(content, "金币");
    const bool post = content.find("p:") != std::string::npos;
    const bool user = content.find("user:") != std::string::npos;
    for (const SysMsgLink& link : out.links) {
        if (link.text.empty() || out.text.find(link.text) == std::string::npos)
            __builtin_trap();
        if ((link.kind == SysMsgLink::Kind::Post && !post) || (link.kind == SysMsgLink::Kind::User && !user))
            __builtin_trap();
    }
    // Without a closed bracket there is no tag: the text stands as it is.
    const size_t open = content.find('[');
    if ((open == std::string::npos || content.find(']', open) == std::string::npos) && out.text != content)
        __builtin_trap();
    UnReadMsg_3 message;
    message.content = content;
    auto cell = std::make_shared<KRVSysMsgCell>();
    cell->setUnReadMsg(message);
    cell->setFrame({0, 0, 375, KRVSysMsgCell::cellHight(message)});
    cell->layoutIfNeeded();
    for (const auto& link : cell->contentLabel()->linkArray)
        if (link->range.location + link->range.length > cell->labelTitle().length())
            __builtin_trap();
    return 0;
}

} // namespace fuzz_sysmsg_content
