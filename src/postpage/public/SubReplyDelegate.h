#pragma once

#include <cstdint>
#include <string>

// Told about an answer to a reply that went out. Both calls are optional; a delegate answers one by
// overriding it together with its responds... question.
class SubReplyDelegate {
public:
    virtual ~SubReplyDelegate() = default;
    virtual void subReplySuccess(int32_t /*index*/, const std::string& /*content*/) { }
    virtual bool respondsToSubReplySuccess() const { return false; }
    // `index`: the answered reply's row in the opener's list; `content`: the text as sent.
    virtual void subReplySuccessWithIndex(int32_t /*index*/, const std::string& /*content*/) { }
    virtual bool respondsToSubReplySuccessWithIndex() const { return false; }
};
