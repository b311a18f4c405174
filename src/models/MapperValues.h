#pragma once

#include "base/Json.h"
#include "base/JsonValue.h"

#include <string>
#include <string_view>
#include <vector>

// How a reply item's value reaches a model field by key: texts and numbers come across, anything
// else (a list, an object, a flag, null) leaves the field empty rather than showing its JSON.
namespace mapper {

// The value under `key` when it is text or a number; null otherwise.
base::Json scalar(const base::Json& dict, std::string_view key);
// The value under `key` as text (numbers in decimal); empty when it is not text or a number.
std::string text(const base::Json& dict, std::string_view key);
// The value under `key` as a whole number; 0 when it is not text or a number.
long long number(const base::Json& dict, std::string_view key);

// The object items of the reply's "list" through Model::modelWithDict, in order; none when "list"
// is not a list.
template <class Model> std::vector<Model> listOf(const base::Json& reply)
{
    std::vector<Model> models;
    const base::Json* list = base::find(reply, "list");
    if (!list || !list->is_array())
        return models;
    models.reserve(list->size());
    for (const auto& item : *list)
        if (item.is_object())
            models.push_back(Model::modelWithDict(item));
    return models;
}

} // namespace mapper
