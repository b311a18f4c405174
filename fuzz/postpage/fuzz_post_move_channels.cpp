// Any bytes as the reply listing the channels a post may move to, applied to a loaded post page: the
// page never crashes, offers exactly the channels of the reply's list and opens a sheet only for some.
#include "postpage/menu/PostMoreBtnView.h"
#include "postpage/page/PostViewController.h"

#include "FuzzPostPage.h"
#include "FuzzQuiet.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "base/JsonValue.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz_post_move_channels {

namespace {

fuzz::LoadedPostPage& loaded()
{
    static fuzz::LoadedPostPage state = fuzz::loadPostPage("900007",
        base::Json{{"ret", 1}, {"post_id", 900007}, {"subject", "标题"}, {"content", "正文"}, {"kind_id", 9}},
        true); // the sheet lives on the key window
    return state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    auto reply = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!reply)
        return 0;
    auto& page = *loaded().page;
    // An empty offer opens no sheet and forgets the last one.
    if (auto open = probe(page).menu().openSheet())
        open->removeFromSuperview();
    const auto targets = ActionRequest::read<postactions::FetchMoveTargets>(*reply);
    probe(page).menu().handleChannelKindReply(targets);
    const auto& channels = targets.data().channels;
    if (channels.size() != probe(page).menu().movedChannels().size())
        std::abort();
    auto sheet = probe(page).menu().openSheet();
    if (channels.empty() != (sheet == nullptr))
        std::abort();
    if (sheet && sheet->btnArrayM().size() != channels.size())
        std::abort();
    return 0;
}

} // namespace fuzz_post_move_channels
