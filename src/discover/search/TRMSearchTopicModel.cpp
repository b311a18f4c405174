/*
 * Turns one search-result object into a topic model and works out how tall its table row has to
 * be. modelWithDic copies the fields once; the text to measure, the text to show and the row
 * height are then derived on first use and kept in the model. The height rests on both texts, and
 * the shown text is cut from the measured one. No method here clears a kept value, so content,
 * topicUrl and subject should be settled before the first of these reads.
 */
#include "discover/public/TRMSearchTopicModel.h"

#include "core/util/QLLocalizable.h"
#include "core/util/html.h"

#include "base/JsonValue.h"
#include "base/Text.h"
#include "gfx/TextCut.h"
#include "gfx/TextMeasure.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<TRMSearchTopicModel> TRMSearchTopicModel::modelWithDic(const base::Json& dic)
{
    // Input that is no object still gives a model, with its default fields, so the caller never
    // gets a null pointer.
    auto model = std::make_shared<TRMSearchTopicModel>();
    if (!dic.is_object())
        return model;
    auto text = [&](const char* key) {
        const base::Json* value = base::find(dic, key);
        // A container is no text a row could show.
        return value && !value->is_structured() ? base::stringValue(*value) : std::string();
    };
    model->post_id = text("post_id");
    model->kind_id = text("kind_id");
    model->uid = text("uid");
    // A missing or null subject stays unset, while a container becomes an empty string through
    // text(). trimmedSubject() and topicCellHeight() accept both.
    if (const base::Json* subject = base::find(dic, "subject"); subject && !subject->is_null())
        model->subject = text("subject");
    // Times keep their JSON form, number or string, and are not converted here. Only objects and
    // arrays are turned away.
    if (const base::Json* time = base::find(dic, "create_time"); time && !time->is_structured())
        model->create_time = *time;
    if (const base::Json* time = base::find(dic, "edit_time"); time && !time->is_structured())
        model->edit_time = *time;
    model->kind_img_id = text("kind_img_id");
    model->reply_num = text("reply_num");
    model->sub_reply_num = text("sub_reply_num");
    model->xid = text("xid");
    model->xlen = text("xlen");
    model->xkind = text("xkind");
    model->read_num = text("read_num");
    model->app_kind = text("app_kind");
    model->content = text("content");
    model->tj_flag = base::longLongValue(dic, "tj_flag");
    model->bbs_kind = text("bbs_kind");
    model->praise_num = text("praise_num");
    model->topicUrl = text("topicUrl");
    return model;
}

const std::string& TRMSearchTopicModel::measuredContent() const
{
    // Markup is stripped only when topicUrl starts with "http", which includes "https"; other
    // content is taken as it came. The result is kept because row heights and labels may ask for
    // it repeatedly.
    if (!measured_)
        measured_ = topicUrl.starts_with("http") ? html::textOfMarkup(content) : content;
    return *measured_;
}

const std::string& TRMSearchTopicModel::shownContent() const
{
    if (!shown_) {
        // The view points into the string held by measured_, which outlives this block. Text from
        // the first image tag on is dropped: "hello [img:3] more" becomes "hello", and content
        // that opens with a tag becomes empty.
        const std::string_view whole = measuredContent();
        const size_t tag = whole.find("[img:");
        shown_ = base::trim(tag == std::string_view::npos ? whole : whole.substr(0, tag));
    }
    return *shown_;
}

std::string TRMSearchTopicModel::trimmedSubject() const
{
    return base::trim(subject.value_or(std::string()));
}

double TRMSearchTopicModel::getHeightOfPartOfTopic(const std::string& text, const gfx::Font& font)
{
    const std::string trimmed = base::trim(text);
    if (trimmed.empty())
        return 0;
    // Two lines at most, the second ending in "…" when more follows: measured as the row's labels lay
    // them out, so a taller script's two lines get their own height.
    const double width = ui::Screen::main().bounds().width() - 30;
    // The height is rounded up to a whole point, so 35.2 gives 36 and the last line loses no
    // fraction.
    gfx::TextOptions twoLines;
    twoLines.lineBreakMode = gfx::LineBreakMode::TruncateTail;
    twoLines.lineLimit = 2;
    // Cut as the row's two-line label cuts it: a huge text measures what those lines could show.
    return std::ceil(
        gfx::measureText(gfx::shownForLines(trimmed, twoLines.lineLimit), font, {width, 0}, twoLines).height);
}

std::string TRMSearchTopicModel::stringByTopicFlag(long long flag)
{
    // The lowest bit wins when both are set: 3 gives the first label, 2 the second, and 4 or 0 an
    // empty string.
    if (flag & 1)
        return localized("置顶");
    if (flag & 2)
        return localized("精华");
    return {};
}

double TRMSearchTopicModel::topicCellHeight()
{
    // Zero stands for a height not worked out yet.
    if (topicCellHeight_ != 0)
        return topicCellHeight_;
    double height = kBaseHeight;
    if (subject && !subject->empty())
        height += getHeightOfPartOfTopic(*subject, gfx::Font::systemFont(15)) + 5;
    // Content that opens with an image tag shows no text and so adds nothing. Otherwise each part
    // brings its own 5 points: a subject of 36 and a text of 29 add 36 + 5 + 29 + 5 = 75 to
    // kBaseHeight.
    if (!shownContent().empty())
        height += getHeightOfPartOfTopic(measuredContent(), gfx::Font::systemFont(12)) + 5;
    topicCellHeight_ = height;
    return height;
}
