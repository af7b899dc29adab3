// What a text field offers to whoever types into it (the host's "type" line, tests, the on-screen
// keyboards): the text, a way to set it, and the end of an edit.
#pragma once

#include "engine/core/Delegate.h"

#include <string>

namespace engine {

class TextEntry {
public:
    virtual ~TextEntry() = default;

    virtual const std::string& text() const = 0;
    // As code sets it: no end-of-edit notification.
    virtual void SetText(std::string text) = 0;
    virtual bool readOnly() const { return false; }
    // Editing is over: listeners learn the final text.
    virtual void EndEdit() { onEndEdit.Invoke(text()); }
    // What the screen shows of the text (a password field shows its mask).
    virtual std::string shownText() const { return text(); }
    // As a user does it: the typed text replaces the field's content, then the edit ends. A field that
    // takes no typing now says why; empty when the text went in.
    virtual std::string TypeText(std::string text) {
        SetText(std::move(text));
        EndEdit();
        return {};
    }

    Event<std::string> onEndEdit;
};

} // namespace engine
