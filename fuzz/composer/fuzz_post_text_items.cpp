// Any post text, stored picture sizes and attachment names turned back into the composer's blocks, as
// editing a post does. It must end without a crash, and the blocks keep their shape: no picture first,
// last or next to another picture, a text block after every file, pictures with their tag and the
// view that loads them, files with theirs. Joined again, the blocks give the text in the same order.
#include "composer/longpost/PostingTool.h"
#include "composer/longpost/PostingViewController.h"
#include "composer/publish/PostingJoin.h"

#include "FuzzHome.h"
#include "FuzzReader.h"

#include "models/posts/Post.h"
#include "richtext/core/KRCoreTextRegularMatch.h"

#include "base/Json.h"
#include "core/app/CommunitySite.h"
#include "kits/ImageCache.h"
#include "ui/Screen.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace fuzz_post_text_items {

namespace {

using fuzz::Reader;

// Pieces the fuzzer would hardly spell: tags of every kind, nearly tags, and text.
std::string pieceFrom(Reader& in)
{
    const std::string number = std::to_string(in.byte() % 4 == 0 ? in.integer() : in.byte() % 32);
    switch (in.byte() % 9) {
    case 0:
        return (in.byte() & 1 ? "[img:" : "[IMG:") + number + "]";
    case 1:
        return "[file:" + number + ":" + std::to_string(in.byte()) + "]";
    case 2:
        return "[yy:" + number + ":12]";
    case 3:
        return "http://" + CommunitySite::communitySiteBase().substr(7) + "abc" + number;
    case 4:
        return "[img:" + number;
    case 5:
        return "\n";
    default:
        return in.bytes();
    }
}

base::Json measureFrom(Reader& in)
{
    switch (in.byte() % 5) {
    case 0:
        return in.integer();
    case 1:
        return in.real(-1.5);
    case 2:
        return in.bytes();
    case 3:
        return nullptr;
    default:
        return static_cast<int>(in.byte()) * 16;
    }
}

bool isPicture(const PostingItem& item)
{
    return std::holds_alternative<std::shared_ptr<PostingModel>>(item);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::privateHome();
    ui::Screen::main().setSize({375, 667});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in(data, size);
    auto post = std::make_shared<Post>();
    std::string content;
    const int pieces = in.byte() % 24;
    for (int i = 0; i < pieces; ++i)
        content += pieceFrom(in);
    const int sizes = in.byte() % 8;
    for (int i = 0; i < sizes; ++i) {
        const std::string id = std::to_string(in.byte() % 32);
        post->imageWHs[(in.byte() & 1 ? "w" : "h") + (in.byte() & 1 ? id : in.bytes())] = measureFrom(in);
    }
    const int names = in.byte() % 4;
    for (int i = 0; i < names; ++i)
        post->AttachmentParameterDic["file_name_" + std::to_string(in.byte() % 32)] = measureFrom(in);
    if (in.byte() & 1)
        post->imageWHs = measureFrom(in);

    composer::PostingParams edit;
    edit.editingSubject = true;
    auto composer = std::make_shared<PostingViewController>(edit);
    PostingTool::TransmissEditingSubjectWithContents(content, *composer, post);
    const auto& items = composer->blocks().items();

    if (!items.empty() && (isPicture(items.front()) || isPicture(items.back())))
        __builtin_trap();
    for (size_t i = 0; i < items.size(); ++i) {
        if (const auto* picture = std::get_if<std::shared_ptr<PostingModel>>(&items[i])) {
            if (!*picture || !(*picture)->isUploaded() || !(*picture)->postImagev)
                __builtin_trap();
            if (i + 1 < items.size() && isPicture(items[i + 1]))
                __builtin_trap();
        } else if (const auto* file = std::get_if<std::shared_ptr<localAttachment>>(&items[i])) {
            if (!*file || !(*file)->UploadFormat
                || KRCoreTextRegularMatch::coreTextKindFromString(*(*file)->UploadFormat)
                    != KRCoreTextRegularMatch::File)
                __builtin_trap();
            if (i + 1 >= items.size()
                || !std::holds_alternative<std::shared_ptr<PostContentsModel>>(items[i + 1]))
                __builtin_trap();
        }
    }

    // The blocks joined again are the text's elements in order, without voice clips and links; a picture
    // tag that names no picture stays text as it was.
    std::string kept;
    for (const auto& element : KRCoreTextRegularMatch::arrayFromString(content))
        if (element->kind == KRCoreTextRegularMatch::Picture
            && KRCoreTextRegularMatch::pictureIdFromTag("[img:" + element->string.substr(5)))
            kept += "[img:" + element->string.substr(5);
        else if (element->kind != KRCoreTextRegularMatch::Voice
            && element->kind != KRCoreTextRegularMatch::ShortLink)
            kept += element->string;
    if (joinBlocks(items, JoinMode::Edit).content != kept)
        __builtin_trap();

    kits::ImageCache::shared().cancelAll();
    return 0;
}

} // namespace fuzz_post_text_items
