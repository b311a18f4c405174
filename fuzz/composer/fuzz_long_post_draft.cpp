// Any content of the user defaults read back as the long-post draft: the bytes become keys and values
// of every type (the draft's own keys at any position, counts of any size and sign, data that is or is
// not a picture) in an emptied store. Reading must end without a crash; every block it gives is a text
// block or a picture that shows; saving what was read and reading again gives the same blocks.
#include "composer/longpost/PostingTool.h"
#include "composer/longpost/PostingViewController.h"

#include "FuzzHome.h"
#include "FuzzReader.h"

#include "base/Json.h"
#include "base/UserDefaults.h"
#include "gfx/Image.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fuzz_long_post_draft {

namespace {

// A picture the fuzzer cannot easily spell, so that decodable data is reached at all.
std::string smallJpeg;

using fuzz::Reader;

std::string keyFrom(Reader& in)
{
    const uint8_t kind = in.byte();
    // Mostly small positions; now and then any number the byte stream spells.
    const long long position = (kind & 0x80) ? in.integer() : static_cast<long long>(in.byte() % 8);
    switch (kind % 6) {
    case 0:
        return "title";
    case 1:
        return "arraycount";
    case 2:
        return PostingTool::typeKey(position);
    case 3:
        return PostingTool::contentsKey(position);
    case 4:
        return PostingTool::imageidKey(position);
    default:
        return in.bytes();
    }
}

base::Json valueFrom(Reader& in, base::UserDefaults& defaults, const std::string& key)
{
    switch (in.byte() % 10) {
    case 0:
        return "TextType";
    case 1:
        return "ImageType";
    case 2:
        return in.integer();
    case 3:
        // The store keeps no NaN or infinity either.
        return in.real(0.5);
    case 4:
        return (in.byte() & 1) != 0;
    case 5:
        defaults.setData(key, smallJpeg);
        return nullptr;
    case 6: {
        // Part of a picture, or a picture with bytes of the input after it.
        std::string data = smallJpeg.substr(0, in.byte() % (smallJpeg.size() + 1)) + in.bytes();
        defaults.setData(key, data);
        return nullptr;
    }
    case 7:
        defaults.setData(key, in.bytes());
        return nullptr;
    case 8:
        return base::Json::array({in.bytes(), in.integer()});
    default:
        return in.bytes();
    }
}

bool isShowable(const PostingItem& item)
{
    if (const auto* text = std::get_if<std::shared_ptr<PostContentsModel>>(&item))
        return *text != nullptr;
    const auto* picture = std::get_if<std::shared_ptr<PostingModel>>(&item);
    if (!picture || !*picture || (*picture)->postImage().isNull() || !(*picture)->ImageData)
        return false;
    // Only a finished upload keeps its tag; anything else goes up again.
    if ((*picture)->ImageID && !(*picture)->isUploaded())
        return false;
    return gfx::Image::decode(*(*picture)->ImageData).has_value();
}

std::vector<std::string> kinds(const std::vector<PostingItem>& items)
{
    std::vector<std::string> out;
    for (const auto& item : items) {
        if (const auto* text = std::get_if<std::shared_ptr<PostContentsModel>>(&item))
            out.push_back("t" + (*text)->postContents.value_or(""));
        else if (const auto* picture = std::get_if<std::shared_ptr<PostingModel>>(&item))
            out.push_back("p" + (*picture)->ImageID.value_or(""));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::privateHome();
    smallJpeg = gfx::Image::solidColor(gfx::Color::rgb(10, 20, 30), {3, 2}).jpegData(0.5).value_or("");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& defaults = base::UserDefaults::standard();
    const base::Json stored = defaults.dictionaryRepresentation();
    for (const auto& entry : stored.items())
        defaults.removeObject(entry.key());

    Reader in(data, size);
    for (int i = 0; i < 64 && !in.empty(); ++i) {
        const std::string key = keyFrom(in);
        base::Json value = valueFrom(in, defaults, key);
        if (!value.is_null())
            defaults.setObject(key, std::move(value));
    }

    auto composer = std::make_shared<PostingViewController>();
    PostingTool::SaveDraftWithController(*composer, true);
    const auto& items = composer->blocks().items();
    for (const auto& item : items)
        if (!isShowable(item))
            __builtin_trap();

    // What was read, saved and read again, is read the same.
    PostingTool::SaveDraftWithController(*composer, false);
    auto again = std::make_shared<PostingViewController>();
    PostingTool::SaveDraftWithController(*again, true);
    if (kinds(again->blocks().items()) != kinds(items)
        || again->blocks().titlefield()->text() != composer->blocks().titlefield()->text())
        __builtin_trap();
    return 0;
}

} // namespace fuzz_long_post_draft
