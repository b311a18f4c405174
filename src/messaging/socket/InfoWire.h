#pragma once

#include "base/Json.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace google::protobuf {
class Message;
} // namespace google::protobuf

namespace velmora::chatwire {
class Group;
class Login;
class MsgInfo;
class GroupUser;
} // namespace velmora::chatwire

// The chat messages' reading rules, and the operations written once over their descriptors.
namespace infowire {

// Merges bytes into a message tag by tag until they end: a string or enum field is set (an enum
// value outside the enum goes to the unknown fields), a repeated entry of a nested message merges
// with the one present, a user is appended, any other tag is kept as an unknown field. An end-group
// tag or a wire type above 5 ends the message quietly; inside a nested message, a user or a group it
// fails the parse, as do a 0 tag, a truncated field and a bad length. False when the parse failed;
// what was read up to there stays merged.
bool merge(std::string_view bytes, velmora::chatwire::Group& message);
bool merge(std::string_view bytes, velmora::chatwire::Login& message);
bool merge(std::string_view bytes, velmora::chatwire::MsgInfo& message);
bool merge(std::string_view bytes, velmora::chatwire::GroupUser& message);

// Field by field in number order: the same presence and equal values, equal lists and unknown
// fields equal number by number.
bool equal(const google::protobuf::Message& a, const google::protobuf::Message& b);
// 7, then × 31 + each present field's hash, each list element's, the unknown fields'; wraps.
uint32_t hash(const google::protobuf::Message& message);
// "indent name: value" per present field (an enum by its value name), nested messages in braces
// indented two more blanks, then the unknown fields.
void describe(const google::protobuf::Message& message, std::string& output, const std::string& indent);
// Each present field under its name: enums as numbers, strings as they are, nested messages as
// dictionaries, the user list as a list of them; then the unknown fields under their numbers.
void store(const google::protobuf::Message& message, base::Json& dictionary);

} // namespace infowire
