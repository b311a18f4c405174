// Any bytes as what the channel forms read: the kind-limit, create and edit replies, a swatch's hex
// text, a slider value and a channel record handed to the edit page and the one-form screen. Replies
// never crash and a refusal always has a text to show; shares stay whole and add up to their total;
// the pages show the record they were given.
#include "channeladmin/create/ChannelCreation.h"
#include "channeladmin/forms/CreatePindaoTableVC.h"
#include "channeladmin/forms/EditChannelController.h"
#include "core/util/QLLocalizable.h"
#include "models/channels/Pindao.h"

#include "uikit/controls/ColorTagButton.h"

#include "FuzzEntry.h"
#include "FuzzQuiet.h"
#include "FuzzReader.h"

#include "base/Json.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fuzz_channel_forms {

namespace {

void readReplies(const base::Json& reply)
{
    const auto limit = ActionRequest::read<channelcreation::FetchCreateKindLimit>(reply);
    (void)channelcreation::replyText(limit);
    const auto created = ActionRequest::read<channelcreation::CreateChannel>(reply);
    const channelcreation::CreateVerdict verdict = channelcreation::createVerdict(created);
    if (verdict.created != created.isDone()
        || (!verdict.created && (verdict.message.empty() || verdict.title.empty())))
        __builtin_trap();
    (void)channelcreation::replyText(ActionRequest::read<channelcreation::EditChannel>(reply));
}

void showRecord(const base::Json& record)
{
    auto pindao = Pindao::getPindaoByJson(record);
    if (!pindao)
        return;
    auto edit = std::make_shared<EditChannelController>(channeladmin::EditChannelFormParams{pindao});
    edit->view();
    edit->viewWillLayoutSubviews();
    if (edit->PDNameTextField()->text() != pindao->name)
        __builtin_trap();
    if ((edit->pmLabel() != nullptr) != (pindao->statusValue == 32 || pindao->statusValue == 64))
        __builtin_trap();

    auto form = std::make_shared<CreatePindaoTableVC>(CreatePindaoParams{pindao, 2});
    form->view();
    if (form->settingValue() != static_cast<int32_t>(pindao->statusValue)
        || form->pindaoName()->text() != pindao->name)
        __builtin_trap();
}

} // namespace

VELMORA_FUZZ_ENTRY
{
    fuzz::quietLogs();
    // As the client starts: its texts come from a language.
    static const bool language = (QLLocalizable::initUserLanguageToChinese(), true);
    (void)language;
    fuzz::Reader reader(data, size);
    const int total = reader.byte() % 2 == 0 ? 80 : 100;
    const channelcreation::Division shares = channelcreation::division(reader.real(0), total);
    if (shares.app < 0 || shares.app > total || shares.app + shares.user != total)
        __builtin_trap();

    const std::string hex = reader.bytes();
    if (auto colour = ColorTagButton::colorFromStr(hex); colour && hex.size() != 6)
        __builtin_trap();
    (void)channelcreation::nameRefusal(hex, reader.byte() % 2 == 0);
    (void)channelcreation::labelRefusal(hex, true);

    const std::string text = reader.chunk();
    if (auto reply = base::parseJson(text)) {
        readReplies(*reply);
        if (reply->is_object())
            showRecord(*reply);
    }
    return 0;
}

} // namespace fuzz_channel_forms
