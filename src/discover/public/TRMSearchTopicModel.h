#pragma once

#include "base/Json.h"
#include "gfx/Font.h"

#include <memory>
#include <optional>
#include <string>

// One topic found by a search: a record of a reply's "post_list", each field from the key of its
// name, numbers read as their decimal text. The row height is measured on first read and kept.
class TRMSearchTopicModel {
public:
    static constexpr double kBaseHeight = 59;

    // Never null; a record that is not an object gives an empty model.
    static std::shared_ptr<TRMSearchTopicModel> modelWithDic(const base::Json& dic);

    std::string post_id;
    std::string kind_id;
    std::string uid;
    // Absent (or null) when the record names no title.
    std::optional<std::string> subject;
    base::Json create_time;
    base::Json edit_time;
    std::string kind_img_id;
    std::string reply_num;
    std::string sub_reply_num;
    std::string xid;
    std::string xlen;
    std::string xkind;
    std::string read_num;
    std::string app_kind;
    std::string content;
    long long tj_flag = 0;
    std::string bbs_kind;
    std::string praise_num;
    std::string topicUrl;

    double topicCellHeight();
    void setTopicCellHeight(double height) { topicCellHeight_ = height; }

    // The part of the text a row shows: what stands before the first picture tag, trimmed.
    const std::string& shownContent() const;
    // The text the row measures: the content, or for a post shown on the web (an address to open)
    // what its markup reads. Both are worked out once, on first ask, from the content and address
    // then set: a row measures and lays out many times, the markup is read once.
    const std::string& measuredContent() const;
    // The subject trimmed of white space and line breaks.
    std::string trimmedSubject() const;

    // A text block of at most two lines within the screen width less 30: 0 for a text that is empty
    // once trimmed.
    static double getHeightOfPartOfTopic(const std::string& text, const gfx::Font& font);
    // "置顶" for the bit of value 1, else "精华" for the bit of value 2, else "".
    static std::string stringByTopicFlag(long long flag);

private:
    double topicCellHeight_ = 0;
    mutable std::optional<std::string> measured_;
    mutable std::optional<std::string> shown_;
};
