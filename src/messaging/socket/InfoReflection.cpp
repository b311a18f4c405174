/*
 * Compares, hashes, prints and exports messages made of strings, enums, nested messages and lists
 * of messages, by walking the descriptor instead of naming fields. The public functions equal,
 * hash, describe and store share one pattern: a list is handled element by element, a single field
 * only if HasField reports it, and the unknown fields come last. Nested messages lead back into
 * the same function. The unknown-field helpers all go through ordered, so two sets that
 * equalUnknown accepts also give the same hash, text and dictionary entries.
 */
#include "messaging/socket/InfoWire.h"

#include <algorithm>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>
#include <vector>

namespace infowire {

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;
using google::protobuf::UnknownField;
using google::protobuf::UnknownFieldSet;

uint32_t textHash(const std::string& text)
{
    // For "ab" this gives 97 * 31 + 98 = 3105. The unsigned char makes bytes above 127 count as
    // 128 to 255 whether or not plain char is signed.
    uint32_t hash = 0;
    for (unsigned char c : text)
        hash = hash * 31 + c;
    return hash;
}

// Bytes as "<0a0b0c0d 0e>": four bytes to a group.
std::string bytesText(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text = "<";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0 && i % 4 == 0)
            text += ' ';
        // Unsigned, because where char is signed a byte such as 0xff would give a negative index
        // into digits. 0x4f splits into 4 and 15, which gives 4f.
        auto byte = static_cast<unsigned char>(bytes[i]);
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text + ">";
}

// Unknown fields by number, and within one number varints, 32-bit, 64-bit, length-delimited and
// groups, each kind in the order read: two sets that hold the same values compare equal whatever
// order they came in.
std::vector<const UnknownField*> ordered(const UnknownFieldSet& set)
{
    // The pointers reach into set, so the result is good only while set lives and is not changed.
    std::vector<const UnknownField*> fields;
    fields.reserve(static_cast<size_t>(set.field_count()));
    for (int i = 0; i < set.field_count(); ++i)
        fields.push_back(&set.field(i));
    // Stable, because the order of values that share a number and a kind is significant to
    // equalUnknown: 1, 2 is not equal to 2, 1.
    std::stable_sort(fields.begin(), fields.end(), [](const UnknownField* a, const UnknownField* b) {
        return a->number() != b->number() ? a->number() < b->number() : a->type() < b->type();
    });
    return fields;
}

uint64_t numberValue(const UnknownField& field)
{
    switch (field.type()) {
    case UnknownField::TYPE_VARINT:
        return field.varint();
    case UnknownField::TYPE_FIXED32:
        return field.fixed32();
    case UnknownField::TYPE_FIXED64:
        return field.fixed64();
    // The callers branch off length-delimited fields and groups first, so this 0 does not stand in
    // for their content.
    default:
        return 0;
    }
}

bool equalUnknown(const UnknownFieldSet& a, const UnknownFieldSet& b)
{
    if (&a == &b)
        return true;
    if (a.field_count() != b.field_count())
        return false;
    auto left = ordered(a);
    auto right = ordered(b);
    for (size_t i = 0; i < left.size(); ++i) {
        const UnknownField& x = *left[i];
        const UnknownField& y = *right[i];
        // The kind counts as well as the value: a varint 1 and a 32-bit 1 under the same number
        // are unequal.
        if (x.number() != y.number() || x.type() != y.type())
            return false;
        if (x.type() == UnknownField::TYPE_LENGTH_DELIMITED) {
            if (x.length_delimited() != y.length_delimited())
                return false;
        } else if (x.type() == UnknownField::TYPE_GROUP) {
            if (!equalUnknown(x.group(), y.group()))
                return false;
        } else if (numberValue(x) != numberValue(y)) {
            return false;
        }
    }
    return true;
}

uint32_t hashUnknown(const UnknownFieldSet& set)
{
    // A set with only the varint 3 under number 5 gives (7 * 31 + 5) * 31 + 3 = 6885. The kind is
    // not mixed in, so unequal sets can share a hash.
    uint32_t hash = 7;
    for (const UnknownField* field : ordered(set)) {
        hash = hash * 31 + static_cast<uint32_t>(field->number());
        // A 64-bit number is folded by xor of its halves: 4294967298 has the halves 1 and 2 and
        // gives 3.
        uint32_t value = 0;
        if (field->type() == UnknownField::TYPE_LENGTH_DELIMITED)
            value = textHash(field->length_delimited());
        else if (field->type() == UnknownField::TYPE_GROUP)
            value = hashUnknown(field->group());
        else
            value = static_cast<uint32_t>(numberValue(*field) ^ (numberValue(*field) >> 32));
        hash = hash * 31 + value;
    }
    return hash;
}

void describeUnknown(const UnknownFieldSet& set, std::string& output, const std::string& indent)
{
    for (const UnknownField* field : ordered(set)) {
        const std::string number = std::to_string(field->number());
        if (field->type() == UnknownField::TYPE_GROUP) {
            output += indent + number + " {\n";
            describeUnknown(field->group(), output, indent + "  ");
            output += indent + "}\n";
        } else if (field->type() == UnknownField::TYPE_LENGTH_DELIMITED) {
            output += indent + number + ": " + bytesText(field->length_delimited()) + "\n";
        } else {
            output += indent + number + ": " + std::to_string(numberValue(*field)) + "\n";
        }
    }
}

void storeUnknown(const UnknownFieldSet& set, base::Json& dictionary)
{
    for (const UnknownField* field : ordered(set)) {
        // The values of a number form an array even when there is just one. An array already
        // present is extended, so storing a message twice into one dictionary lists its unknown
        // values twice. A .proto field name cannot begin with a digit, so these keys do not meet a
        // field's name.
        base::Json& values = dictionary[std::to_string(field->number())];
        if (!values.is_array())
            values = base::Json::array();
        if (field->type() == UnknownField::TYPE_GROUP) {
            base::Json group = base::Json::object();
            storeUnknown(field->group(), group);
            values.push_back(std::move(group));
        } else if (field->type() == UnknownField::TYPE_LENGTH_DELIMITED) {
            values.push_back(bytesText(field->length_delimited()));
        } else {
            values.push_back(numberValue(*field));
        }
    }
}

bool equalValue(const Message& a, const Message& b, const FieldDescriptor* field)
{
    const Reflection* left = a.GetReflection();
    const Reflection* right = b.GetReflection();
    // Called only once both sides have the field. A present field of another type, such as an
    // integer, compares unequal here, adds only 0 in hashValue and is left out by describe and
    // store, so a new field type means extending all four switches.
    switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_STRING: {
        // GetStringReference may return the scratch string it was given, so each side needs its
        // own.
        std::string x, y;
        return left->GetStringReference(a, field, &x) == right->GetStringReference(b, field, &y);
    }
    case FieldDescriptor::CPPTYPE_ENUM:
        return left->GetEnumValue(a, field) == right->GetEnumValue(b, field);
    case FieldDescriptor::CPPTYPE_MESSAGE:
        return equal(left->GetMessage(a, field), right->GetMessage(b, field));
    default:
        return false;
    }
}

uint32_t hashValue(const Message& message, const FieldDescriptor* field)
{
    const Reflection* reflection = message.GetReflection();
    switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_STRING: {
        std::string scratch;
        return textHash(reflection->GetStringReference(message, field, &scratch));
    }
    case FieldDescriptor::CPPTYPE_ENUM:
        return static_cast<uint32_t>(reflection->GetEnumValue(message, field));
    case FieldDescriptor::CPPTYPE_MESSAGE:
        return hash(reflection->GetMessage(message, field));
    default:
        return 0;
    }
}

} // namespace

bool equal(const Message& a, const Message& b)
{
    if (&a == &b)
        return true;
    const Descriptor* descriptor = a.GetDescriptor();
    // Sharing one descriptor is what allows the same FieldDescriptor to be used with both
    // reflections.
    if (descriptor != b.GetDescriptor())
        return false;
    const Reflection* left = a.GetReflection();
    const Reflection* right = b.GetReflection();
    for (int i = 0; i < descriptor->field_count(); ++i) {
        const FieldDescriptor* field = descriptor->field(i);
        // Lists go first because HasField may not be called on a repeated field.
        // GetRepeatedMessage requires message elements, so a repeated string or enum would need a
        // branch of its own.
        if (field->is_repeated()) {
            const int count = left->FieldSize(a, field);
            if (count != right->FieldSize(b, field))
                return false;
            for (int j = 0; j < count; ++j) {
                if (!equal(left->GetRepeatedMessage(a, field, j), right->GetRepeatedMessage(b, field, j)))
                    return false;
            }
            continue;
        }
        const bool present = left->HasField(a, field);
        if (present != right->HasField(b, field))
            return false;
        if (present && !equalValue(a, b, field))
            return false;
    }
    return equalUnknown(left->GetUnknownFields(a), right->GetUnknownFields(b));
}

uint32_t hash(const Message& message)
{
    const Descriptor* descriptor = message.GetDescriptor();
    const Reflection* reflection = message.GetReflection();
    // An empty message gives 7 * 31 + 7 = 224, the second 7 being hashUnknown of an empty set.
    // Field numbers are not mixed in, so the same text in two different fields can hash alike;
    // equal messages still hash equal.
    uint32_t result = 7;
    // The fields come in the order the .proto file declares them, so reordering them there can
    // change the hash.
    for (int i = 0; i < descriptor->field_count(); ++i) {
        const FieldDescriptor* field = descriptor->field(i);
        if (field->is_repeated()) {
            for (int j = 0; j < reflection->FieldSize(message, field); ++j)
                result = result * 31 + hash(reflection->GetRepeatedMessage(message, field, j));
        } else if (reflection->HasField(message, field)) {
            result = result * 31 + hashValue(message, field);
        }
    }
    return result * 31 + hashUnknown(reflection->GetUnknownFields(message));
}

void describe(const Message& message, std::string& output, const std::string& indent)
{
    const Descriptor* descriptor = message.GetDescriptor();
    const Reflection* reflection = message.GetReflection();
    // Each level adds two blanks to indent and appends to the one output, which is not cleared
    // here.
    auto nested = [&](const std::string& name, const Message& inner) {
        output += indent + name + " {\n";
        describe(inner, output, indent + "  ");
        output += indent + "}\n";
    };
    for (int i = 0; i < descriptor->field_count(); ++i) {
        const FieldDescriptor* field = descriptor->field(i);
        if (field->is_repeated()) {
            for (int j = 0; j < reflection->FieldSize(message, field); ++j)
                nested(field->name(), reflection->GetRepeatedMessage(message, field, j));
            continue;
        }
        if (!reflection->HasField(message, field))
            continue;
        switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_STRING: {
            std::string scratch;
            // Text goes out raw, without quotes or escapes, so a line break inside it also breaks
            // the line here.
            output += indent + field->name() + ": " + reflection->GetStringReference(message, field, &scratch)
                + "\n";
            break;
        }
        case FieldDescriptor::CPPTYPE_ENUM:
            output += indent + field->name() + ": " + reflection->GetEnum(message, field)->name() + "\n";
            break;
        case FieldDescriptor::CPPTYPE_MESSAGE:
            nested(field->name(), reflection->GetMessage(message, field));
            break;
        default:
            break;
        }
    }
    describeUnknown(reflection->GetUnknownFields(message), output, indent);
}

void store(const Message& message, base::Json& dictionary)
{
    const Descriptor* descriptor = message.GetDescriptor();
    const Reflection* reflection = message.GetReflection();
    for (int i = 0; i < descriptor->field_count(); ++i) {
        const FieldDescriptor* field = descriptor->field(i);
        if (field->is_repeated()) {
            const int count = reflection->FieldSize(message, field);
            // An empty list gets no key, the same as an absent field.
            if (count == 0)
                continue;
            base::Json list = base::Json::array();
            for (int j = 0; j < count; ++j) {
                base::Json element = base::Json::object();
                store(reflection->GetRepeatedMessage(message, field, j), element);
                list.push_back(std::move(element));
            }
            dictionary[field->name()] = std::move(list);
            continue;
        }
        if (!reflection->HasField(message, field))
            continue;
        switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_STRING: {
            std::string scratch;
            // Keys use the .proto spelling, which the generated C++ accessors lower-case. A value
            // already under the key is replaced.
            dictionary[field->name()] = reflection->GetStringReference(message, field, &scratch);
            break;
        }
        case FieldDescriptor::CPPTYPE_ENUM:
            // The number is stored where describe prints the name, so renaming an enum value
            // leaves this output unchanged.
            dictionary[field->name()] = reflection->GetEnumValue(message, field);
            break;
        case FieldDescriptor::CPPTYPE_MESSAGE: {
            base::Json inner = base::Json::object();
            store(reflection->GetMessage(message, field), inner);
            dictionary[field->name()] = std::move(inner);
            break;
        }
        default:
            break;
        }
    }
    storeUnknown(reflection->GetUnknownFields(message), dictionary);
}

} // namespace infowire
