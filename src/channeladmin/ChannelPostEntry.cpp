#include "channeladmin/public/ChannelPostEntry.h"

#include "models/channels/Pindao.h"
#include "models/posts/Post.h"
#include "richtext/core/KRCoreTextRegularMatch.h"
#include "web/routes/ComposerRoutes.h"

#include "core/net/ActionRequest.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/HNPNavigationController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "base/UserDefaults.h"
#include "gfx/Font.h"
#include "kits/ProgressHUD.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

#include <memory>
#include <optional>

namespace {

// Channel `kindId`'s posting template: the whole reply, which the composer opens on. A refusal means
// the channel has none.
struct FetchPostTemplate {
    using Data = base::Json;
    std::string kindId;
    ActionCall call() const { return {ApiUrl::getChannelPostStr(), {{"kind_id", kindId}}}; }
    static std::optional<base::Json> read(const base::Json& reply) { return reply; }
};

// The channel the composer posts into: the home's id and the shown record's name (none before a
// record arrives).
std::shared_ptr<Pindao> chosenChannel(const ChannelPostEntry::Channel& channel)
{
    auto pindao = std::make_shared<Pindao>();
    pindao->pindaoId = channel.kindId;
    pindao->name = base::stringOr(channel.record, "kind", "");
    if (channel.passesKinds)
        pindao->statusValue = base::intValue(channel.record, "k_status");
    return pindao;
}

// Presents the composer in a navigation controller of its own over the host's navigation stack.
void presentComposer(ui::ViewController& host, const std::shared_ptr<ui::ViewController>& composer)
{
    if (!composer)
        return;
    auto navigation = std::make_shared<HNPNavigationController>(composer);
    std::shared_ptr<ui::ViewController> presenter = host.navigationController();
    if (!presenter)
        presenter = host.sharedController();
    presenter->presentViewController(navigation, true);
}

composer::PostingParams postingParams(const ChannelPostEntry::Channel& channel)
{
    composer::PostingParams params;
    params.channel = chosenChannel(channel);
    if (channel.circleHome) {
        params.buyGiftPostChannel = channel.buyGiftPostChannel;
        params.buyMoneyPostChannel = channel.buyMoneyPostChannel;
    }
    return params;
}

void openTemplate(ui::ViewController& host, const ChannelPostEntry::Channel& channel, const base::Json& reply)
{
    auto post = ChannelPostEntry::templatePost(reply);
    // A post record names its title "subject"; the template reply may name it "title".
    if (post && !post->title)
        post->title = base::optionalString(reply, "title");
    auto params = postingParams(channel);
    if (post)
        params.subject = {post->title.value_or(""), post->content.value_or(""), std::nullopt, post};
    presentComposer(host, ScreenRouter::shared().make(composer::kPostingRoute, params));
}

} // namespace

void ChannelPostEntry::clickedCreatePostBtn(ui::ViewController& host, const Channel& channel)
{
    if (!BrintUtil::isLogined()) {
        ScreenRouter::shared().open(
            routes::kLogin, base::Json::object(), host.sharedController(), ScreenRouter::How::Present);
        return;
    }
    kits::ProgressHUD::show();
    // The composer's draft store counts the blocks of the stored draft; the composer reloads it itself.
    const long arraycount = static_cast<long>(base::UserDefaults::standard().integerForKey("arraycount"));
    if (!asksTemplate(arraycount, channel.circleHome, channel.record)) {
        // The host's base dismisses the HUD when the composer covers it.
        creatPost(host, channel);
        return;
    }
    // The host's scope keeps it alive while the completion runs. Without a template (a refusal or a
    // failure) the composer opens blank.
    ActionRequest::send(host.requestScope(), FetchPostTemplate{channel.kindId},
        [&host, channel](const ActionResult<base::Json>& result) {
            kits::ProgressHUD::dismiss();
            if (result.isDone())
                openTemplate(host, channel, result.data());
            else
                creatPost(host, channel);
        });
}

void ChannelPostEntry::creatPost(ui::ViewController& host, const Channel& channel)
{
    auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, 200, 44});
    label->setText(channel.composerTitle.empty() ? localized("发帖") : channel.composerTitle);
    label->setTextColor(ui::Color::rgb(87, 95, 103));
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setFont(gfx::Font::systemFont(16));
    label->setUserInteractionEnabled(true);

    std::shared_ptr<ui::ViewController> composer;
    if (channel.circleHome && usesVoiceComposer(channel.record)) {
        composer::VoicePostParams voice;
        voice.channel = chosenChannel(channel);
        voice.buyGiftPostChannel = channel.buyGiftPostChannel;
        voice.buyMoneyPostChannel = channel.buyMoneyPostChannel;
        composer = ScreenRouter::shared().make(composer::kVoicePostRoute, voice);
    } else {
        composer = ScreenRouter::shared().make(composer::kPostingRoute, postingParams(channel));
    }
    if (!composer)
        return;
    composer->navigationItem().setTitleView(label);
    presentComposer(host, composer);
}

bool ChannelPostEntry::asksTemplate(long arraycount, bool circleHome, const base::Json& record)
{
    if (arraycount != 0)
        return false;
    return !(circleHome && usesVoiceComposer(record));
}

bool ChannelPostEntry::usesVoiceComposer(const base::Json& record)
{
    return base::intValue(record, "k_status") == 4;
}

base::Json ChannelPostEntry::templateRecord(const base::Json& reply)
{
    base::Json copy = reply.is_object() ? reply : base::Json::object();
    const bool voiceClip = base::intValue(copy, "xid") >= 1 && base::intValue(copy, "xlen") >= 1
        && base::stringValue(copy, "xkind") == "audio";
    if (!voiceClip)
        return copy;
    // A template without text still gets its clip.
    std::string content = base::optionalString(copy, "content").value_or("");
    content += "\n[yy:" + base::stringValue(copy, "xid") + ":" + base::stringValue(copy, "xlen") + "]\n";
    copy["content"] = content;
    copy["xkind"] = "";
    copy.erase("xid");
    copy.erase("xlen");
    return copy;
}

std::shared_ptr<Post> ChannelPostEntry::templatePost(const base::Json& reply)
{
    const base::Json copy = templateRecord(reply);
    std::shared_ptr<Post> post = Post::getPostByJson(copy);
    if (!post->content)
        return post;
    if (!post->AttachmentParameterDic.is_object())
        post->AttachmentParameterDic = base::Json::object();
    const base::Json* fileInfo = base::find(reply, "file_info");
    for (const auto& element : KRCoreTextRegularMatch::arrayFromString(*post->content)) {
        if (element->kind != KRCoreTextRegularMatch::File)
            continue;
        const std::string& text = element->string;
        const size_t first = text.find(':');
        if (first == std::string::npos)
            continue;
        const size_t second = text.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string key = "file_name_" + text.substr(first + 1, second - first - 1);
        // A name the service did not send leaves the key out.
        const base::Json* name = fileInfo ? base::find(*fileInfo, key) : nullptr;
        if (name && !name->is_null())
            post->AttachmentParameterDic[key] = *name;
    }
    return post;
}
