// A notice's address of any bytes through the notice box's link rules: at most one screen, with its
// arguments: a post id of digits read, both segments of a points or chat link, the last component of a
// withdrawal or trade, an "http" address as it stands.
#include "messaging/notices/NoticeLinks.h"

#include "FuzzEntry.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_notice_links {

VELMORA_FUZZ_ENTRY
{
    const std::string url(reinterpret_cast<const char*>(data), size);
    const NoticeLinkContext context{"http://site.example/",
        "http://shop.example/shop_service/shop/myOrder.jsp", "10001", "tolvex_10001", "20001"};
    const NoticeLink link = noticeLinkFor(url, context);
    switch (link.kind) {
    case NoticeLink::Kind::None:
        if (!link.first.empty() || !link.second.empty())
            __builtin_trap();
        break;
    case NoticeLink::Kind::Post:
        if (link.first.empty() || link.first.find('/') != std::string::npos)
            __builtin_trap();
        break;
    case NoticeLink::Kind::Points:
    case NoticeLink::Kind::Chat:
        if (link.first.empty() || link.second.empty() || link.first.find('/') != std::string::npos
            || link.second.find('/') != std::string::npos)
            __builtin_trap();
        break;
    case NoticeLink::Kind::Withdraw:
    case NoticeLink::Kind::Trade:
        if (link.first.find('/') != std::string::npos
            || url.rfind(link.first) + link.first.size() != url.size())
            __builtin_trap();
        break;
    case NoticeLink::Kind::Web:
        if (link.first.rfind("http", 0) != 0)
            __builtin_trap();
        break;
    }
    return 0;
}

} // namespace fuzz_notice_links
