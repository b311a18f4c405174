#pragma once

#include <string>

namespace ui {

enum class Key { Backspace, Delete, Return, Tab, Escape, Left, Right, Up, Down, Home, End };

// What the keyboard types into: the first responder when it is a text field or text view.
class TextInput {
public:
    virtual ~TextInput() = default;
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    virtual void keyPressed(Key key) = 0;
    virtual std::string selectedText() const { return {}; }
};

} // namespace ui
