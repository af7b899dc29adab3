// The platform's on-screen keyboard (a phone's or a headset's system keyboard). A text field opens it
// with its text and settings, then reads back what the user typed, the selection and whether the user
// finished, cancelled or closed it. Hosts and tests play the user through the User* operations.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace engine {

class TouchKeyboard final : public std::enable_shared_from_this<TouchKeyboard> {
public:
    enum class Status { Visible, Done, Canceled, LostFocus };
    struct Options {
        int keyboardType{0};
        bool autocorrection{true};
        bool multiline{false};
        bool secure{false};
        bool alert{false};
        std::string placeholder;
        int characterLimit{0};
    };
    // In characters (code points) of the text.
    struct Range {
        int start{0};
        int length{0};
        bool operator==(const Range&) const = default;
    };

    // A phone has one; a headset (no touch screen to type on) and a desktop do not, unless a test says so.
    static bool isSupported();
    static void OverrideSupported(std::optional<bool> supported);
    // Whether the keyboard only delivers input while the field shows and edits the text itself.
    static bool isInPlaceEditingAllowed();
    static void SetInPlaceEditingAllowed(bool allowed);
    // Asks the keyboard to hide its own input line.
    static bool hideInput();
    static void SetHideInput(bool hide);

    static std::shared_ptr<TouchKeyboard> Open(std::string text, Options options);
    // The keyboard shown now: the last one opened that is still up; null when none is.
    static std::shared_ptr<TouchKeyboard> visible();

    const std::string& text() const { return m_text; }
    void SetText(std::string text);
    bool active() const { return m_active; }
    // Showing again makes it visible; hiding closes it as losing focus does.
    void SetActive(bool active);
    Status status() const { return m_status; }
    int characterLimit{0};
    bool canGetSelection() const { return true; }
    bool canSetSelection() const { return true; }
    Range selection() const { return m_selection; }
    void SetSelection(Range range);
    const Options& options() const { return m_options; }

    // What the user does: replaces the keyboard's text (the caret ends after it), confirms, cancels.
    void UserSetText(std::string text);
    void UserSetSelection(Range range) { SetSelection(range); }
    void UserDone() { Close(Status::Done); }
    void UserCancel() { Close(Status::Canceled); }

    explicit TouchKeyboard(std::string text, Options options);

private:
    void Close(Status status);
    int Length() const;

    std::string m_text;
    Options m_options;
    Status m_status{Status::Visible};
    bool m_active{true};
    Range m_selection;
};

} // namespace engine
