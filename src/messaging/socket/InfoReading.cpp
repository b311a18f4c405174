/*
 * Decodes the four chat message types from protobuf wire bytes with its own tag loop over
 * CodedInputStream. The public merge functions go to mergeBytes, which sets up the stream and its
 * limit; readMessage then takes one tag at a time and offers it to the readKnown overload for the
 * message's type. A tag that overload does not claim goes to keepUnknown, while nested messages
 * come back into readMessage through readNested. The stream's current limit is the state they
 * share: it marks where a message ends and bounds the lengths read.
 */
#include "messaging/socket/InfoWire.h"

#include "Info.pb.h"

#include <climits>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/unknown_field_set.h>
#include <google/protobuf/wire_format_lite.h>

namespace infowire {

namespace {

using google::protobuf::UnknownFieldSet;
using google::protobuf::internal::WireFormatLite;
using google::protobuf::io::CodedInputStream;
namespace cw = velmora::chatwire;

// AtEnd means the limit was reached exactly, Quietly that a tag came which cannot start a field.
// mergeBytes accepts both, readNested only AtEnd.
enum class Ended { AtEnd, Quietly, Failed };
// Other promises that nothing after the tag has been consumed, so readMessage can still hand the
// tag and its value to keepUnknown.
enum class Field { Read, Other, Failed };

Field readString(CodedInputStream& input, std::string* value)
{
    return WireFormatLite::ReadString(&input, value) ? Field::Read : Field::Failed;
}

// The runtime keeps a value outside the enum as an unknown varint, whole, under the field's number.
template <class Message, class Enum>
Field readEnum(
    CodedInputStream& input, Message& message, int number, bool (*valid)(int), void (Message::*set)(Enum))
{
    uint64_t value = 0;
    if (!input.ReadVarint64(&value))
        return Field::Failed;
    // The test sees only the low 32 bits: 4294967297 is tested as 1 and, if 1 is in the enum, set
    // as 1. A rejected value is stored with all 64 bits.
    if (valid(static_cast<int>(value)))
        (message.*set)(static_cast<Enum>(value));
    else
        message.mutable_unknown_fields()->AddVarint(number, value);
    return Field::Read;
}

// Declared ahead because readNested and readMessage call each other.
template <class Message> Ended readMessage(CodedInputStream& input, Message& message);

// A nested message must fill its length exactly: ending early on an end-group tag or a wire type
// above 5 fails the parse.
template <class Message> Field readNested(CodedInputStream& input, Message& message)
{
    uint32_t length = 0;
    // Widening to 64 bits keeps a length above INT_MAX positive, so it fails here instead of
    // turning negative in the cast to int below.
    if (!input.ReadVarint32(&length) || static_cast<int64_t>(length) > input.BytesUntilLimit())
        return Field::Failed;
    // Within the new limit BytesUntilLimit counts down to the nested message's own end, which
    // readMessage reports as AtEnd. PushLimit returns the outer limit, which must be restored
    // before the caller reads on.
    auto limit = input.PushLimit(static_cast<int>(length));
    Ended ended = readMessage(input, message);
    input.PopLimit(limit);
    return ended == Ended::AtEnd ? Field::Read : Field::Failed;
}

// A tag of the message's own; Other for any other tag (another wire type of a known number too).
Field readKnown(CodedInputStream& input, uint32_t tag, cw::Login& message)
{
    // A tag is the field number times 8 plus the wire type: 10 is field 1 with type 2
    // (length-delimited), 72 is field 9 with type 0 (varint). Field 9 sent as length-delimited has
    // tag 74, matches no case and lands among the unknown fields.
    switch (tag) {
    case 10:
        return readString(input, message.mutable_phoneuid());
    case 18:
        return readString(input, message.mutable_username());
    case 26:
        return readString(input, message.mutable_userpwd());
    case 34:
        return readString(input, message.mutable_phone());
    case 42:
        return readString(input, message.mutable_appkind());
    case 50:
        return readString(input, message.mutable_sessionid());
    case 58:
        return readString(input, message.mutable_deviceid());
    case 66:
        return readString(input, message.mutable_devicetype());
    case 72:
        return readEnum(input, message, 9, &cw::LoginLoinEnum_IsValid, &cw::Login::set_loginstate);
    case 82:
        return readString(input, message.mutable_feedbackinfo());
    default:
        return Field::Other;
    }
}

Field readKnown(CodedInputStream& input, uint32_t tag, cw::MsgInfo& message)
{
    switch (tag) {
    case 10:
        return readString(input, message.mutable_senduser());
    case 18:
        return readString(input, message.mutable_sendtouser());
    case 26:
        return readString(input, message.mutable_sendinfo());
    case 34:
        return readString(input, message.mutable_mestype());
    case 42:
        return readString(input, message.mutable_sendtime());
    case 50:
        return readString(input, message.mutable_appkind());
    case 58:
        return readString(input, message.mutable_gpslng());
    case 66:
        return readString(input, message.mutable_gpslat());
    case 74:
        return readString(input, message.mutable_locaddr());
    case 82:
        return readString(input, message.mutable_deviceid());
    case 90:
        return readString(input, message.mutable_devicetype());
    default:
        return Field::Other;
    }
}

Field readKnown(CodedInputStream& input, uint32_t tag, cw::GroupUser& message)
{
    // The first six tags mean the same as in cw::Login, but then the numbers part: 58 is txid here
    // and deviceid there.
    switch (tag) {
    case 10:
        return readString(input, message.mutable_phoneuid());
    case 18:
        return readString(input, message.mutable_username());
    case 26:
        return readString(input, message.mutable_userpwd());
    case 34:
        return readString(input, message.mutable_phone());
    case 42:
        return readString(input, message.mutable_appkind());
    case 50:
        return readString(input, message.mutable_sessionid());
    case 58:
        return readString(input, message.mutable_txid());
    case 66:
        return readString(input, message.mutable_email());
    case 74:
        return readString(input, message.mutable_userrole());
    case 82:
        return readString(input, message.mutable_deviceid());
    case 90:
        return readString(input, message.mutable_devicetype());
    default:
        return Field::Other;
    }
}

Field readKnown(CodedInputStream& input, uint32_t tag, cw::Group& message)
{
    switch (tag) {
    case 8:
        return readEnum(input, message, 1, &cw::MsgEnum_IsValid, &cw::Group::set_msgenum);
    case 18:
        // A second entry merges with the first: the nested message is read into the one present.
        return readNested(input, *message.mutable_login());
    case 26:
        return readNested(input, *message.mutable_msginfo());
    case 32:
        return readEnum(
            input, message, 4, &cw::GroupServerConnectEnum_IsValid, &cw::Group::set_serverconnectenum);
    case 42:
        // The element is added before it is read, so a user that fails to parse stays at the end
        // of the list, partly filled.
        return readNested(input, *message.add_userlist());
    default:
        return Field::Other;
    }
}

// A field nobody knows, kept under its number, 0 included: of all tags only the value 0 is invalid,
// and the runtime's own skipping refuses every field of number 0. False on a truncated field, a bad
// length, a group that ends on another number or not at all, and a wire type above 5 or an end-group
// tag where a field should start.
bool keepUnknown(CodedInputStream& input, uint32_t tag, UnknownFieldSet& unknown)
{
    const int number = WireFormatLite::GetTagFieldNumber(tag);
    switch (WireFormatLite::GetTagWireType(tag)) {
    case WireFormatLite::WIRETYPE_VARINT: {
        uint64_t value = 0;
        if (!input.ReadVarint64(&value))
            return false;
        unknown.AddVarint(number, value);
        return true;
    }
    case WireFormatLite::WIRETYPE_FIXED64: {
        uint64_t value = 0;
        if (!input.ReadLittleEndian64(&value))
            return false;
        unknown.AddFixed64(number, value);
        return true;
    }
    case WireFormatLite::WIRETYPE_LENGTH_DELIMITED: {
        uint32_t length = 0;
        // The length is checked before AddLengthDelimited, so a bad one leaves no empty entry
        // behind.
        if (!input.ReadVarint32(&length) || static_cast<int64_t>(length) > input.BytesUntilLimit())
            return false;
        return input.ReadString(unknown.AddLengthDelimited(number), static_cast<int>(length));
    }
    case WireFormatLite::WIRETYPE_START_GROUP: {
        // Groups recurse on the native stack and a start tag can be a single byte, so the stream's
        // recursion budget caps the depth; going past it fails the parse.
        if (!input.IncrementRecursionDepth())
            return false;
        UnknownFieldSet& group = *unknown.AddGroup(number);
        bool ended = false;
        for (;;) {
            // 0: the input ended, or a 0 tag.
            const uint32_t inner = input.ReadTagNoLastTag();
            if (inner == 0)
                break;
            if (WireFormatLite::GetTagWireType(inner) == WireFormatLite::WIRETYPE_END_GROUP) {
                // Start and end tags pair by number: a group opened by 11 (field 1, type 3) is
                // closed by 12 (field 1, type 4), while 20 (field 2, type 4) leaves ended false.
                ended = WireFormatLite::GetTagFieldNumber(inner) == number;
                break;
            }
            if (!keepUnknown(input, inner, group))
                break;
        }
        input.DecrementRecursionDepth();
        return ended;
    }
    case WireFormatLite::WIRETYPE_FIXED32: {
        uint32_t value = 0;
        if (!input.ReadLittleEndian32(&value))
            return false;
        unknown.AddFixed32(number, value);
        return true;
    }
    default:
        return false;
    }
}

template <class Message> Ended readMessage(CodedInputStream& input, Message& message)
{
    for (;;) {
        // Asked before the tag is read, because ReadTagNoLastTag returns 0 at the limit as well.
        // Empty input ends here at once and counts as success.
        if (input.BytesUntilLimit() == 0)
            return Ended::AtEnd;
        // 0 is a 0 tag inside the input or a truncated one.
        uint32_t tag = input.ReadTagNoLastTag();
        if (tag == 0)
            return Ended::Failed;
        // The overload is picked by the message's type; a readKnown function has to be declared
        // above this template to be found.
        switch (readKnown(input, tag, message)) {
        case Field::Read:
            continue;
        case Field::Failed:
            return Ended::Failed;
        case Field::Other:
            break;
        }
        const int wireType = static_cast<int>(tag & 7);
        // Tested before keepUnknown, which returns false for these tags and would turn a quiet end
        // into a failure. The remaining bytes are left unread.
        if (wireType == WireFormatLite::WIRETYPE_END_GROUP || wireType > 5)
            return Ended::Quietly;
        if (!keepUnknown(input, tag, *message.mutable_unknown_fields()))
            return Ended::Failed;
    }
}

template <class Message> bool mergeBytes(std::string_view bytes, Message& message)
{
    // CodedInputStream counts in int, so larger input is refused before the cast, with the message
    // untouched.
    if (bytes.size() > static_cast<size_t>(INT_MAX))
        return false;
    const int size = static_cast<int>(bytes.size());
    CodedInputStream input(reinterpret_cast<const uint8_t*>(bytes.data()), size);
    // Without a limit BytesUntilLimit returns -1: readMessage would not see the end, and the
    // length checks would refuse every length.
    input.PushLimit(size);
    return readMessage(input, message) != Ended::Failed;
}

} // namespace

bool merge(std::string_view bytes, cw::Group& message)
{
    return mergeBytes(bytes, message);
}

bool merge(std::string_view bytes, cw::Login& message)
{
    return mergeBytes(bytes, message);
}

bool merge(std::string_view bytes, cw::MsgInfo& message)
{
    return mergeBytes(bytes, message);
}

bool merge(std::string_view bytes, cw::GroupUser& message)
{
    return mergeBytes(bytes, message);
}

} // namespace infowire
