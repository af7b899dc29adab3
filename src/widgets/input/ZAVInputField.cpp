// The field's text, settings, validation, editing operations, caret moves and key handling.
#include "widgets/input/ZAVInputField.h"

#include "engine/app/Application.h"
#include "engine/core/Time.h"
#include "engine/input/InputMethod.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(ZAVInputField)

using engine::DecodeUtf8;
using engine::EncodeUtf8;
using engine::KeyCode;

namespace {
bool IsAsciiLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
bool IsAsciiDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
// Apart from 0xDF and 0xFF, these ranges lie exactly 0x20 above the ones in IsUpper, which lets
// ToUpper and ToLower share one offset. 0xF7 falls inside the Latin-1 range but is the division
// sign, so it is excluded, as the multiplication sign 0xD7 is in IsUpper.
bool IsLower(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9) ||
           (c >= 0x430 && c <= 0x44F);
}
bool IsUpper(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9) ||
           (c >= 0x410 && c <= 0x42F);
}
// Letters of the scripts names are written in; cased ones map between the two cases by a fixed offset.
bool IsLetter(char32_t c) {
    // Characters from 0x100 to 0x24F and from the uncased scripts count as letters without being
    // IsLower or IsUpper, so name validation accepts them and leaves their case as typed.
    return IsAsciiLetter(c) || IsLower(c) || IsUpper(c) || (c >= 0x100 && c <= 0x24F) ||
           (c >= 0x370 && c <= 0x3FF) || (c >= 0x400 && c <= 0x4FF) || (c >= 0x3040 && c <= 0x30FF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3);
}
char32_t ToUpper(char32_t c) {
    // 0xDF and 0xFF are lower case but have no capital 0x20 below: the subtraction would turn them
    // into 0xBF, an inverted question mark, and 0xDF, a different letter. Both are returned
    // unchanged.
    return IsLower(c) && c != 0xDF && c != 0xFF ? c - 0x20 : c;
}
char32_t ToLower(char32_t c) {
    return IsUpper(c) ? c + 0x20 : c;
}
bool IsNameJoiner(char32_t c) {
    return c == U' ' || c == U'\'' || c == U'-';
}
bool Contains(const std::u32string& s, char32_t c) {
    return s.find(c) != std::u32string::npos;
}
bool IsSeparator(char32_t c) {
    return std::find(std::begin(ZAVInputField::kSeparators), std::end(ZAVInputField::kSeparators), c) !=
           std::end(ZAVInputField::kSeparators);
}
// What the label's font can show: anything but control characters, lone surrogates and non-characters.
bool FontHasGlyph(char32_t c) {
    // The mask tests the low 16 bits, so it catches the last two code points of every plane:
    // 0x1FFFF & 0xFFFE is 0xFFFE and is refused just like 0xFFFF.
    return c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && !(c >= 0xD800 && c <= 0xDFFF) &&
           (c & 0xFFFE) != 0xFFFE && c <= 0x10FFFF;
}

// Returns the character to insert, possibly with its case changed, or 0 to refuse it. pos is the
// insertion index in text; anchor and focus are the selection ends, which only the numeric modes
// look at. A mode without a case of its own refuses everything, so callers must deal with None
// before calling.
char32_t ValidateChar(ZAVInputField::CharacterValidation validation, const std::u32string& text, int pos,
                      char32_t ch, int anchor, int focus) {
    using V = ZAVInputField::CharacterValidation;
    int n = static_cast<int>(text.size());
    // Clamps the index into the text, so a caret at the very end reads the last character instead
    // of running past it.
    auto at = [&](int i) { return text[static_cast<size_t>(std::clamp(i, 0, std::max(0, n - 1)))]; };
    char32_t before = pos > 0 && pos <= n ? text[static_cast<size_t>(pos - 1)] : 0;
    char32_t after = pos >= 0 && pos < n ? text[static_cast<size_t>(pos)] : 0;
    switch (validation) {
    case V::Integer:
    case V::Decimal: {
        bool startsWithMinus = n > 0 && text[0] == U'-';
        bool beforeMinus = pos == 0 && startsWithMinus;
        bool minusSelected = startsWithMinus && ((anchor == 0 && focus > 0) || (focus == 0 && anchor > 0));
        // Nothing may go in front of a leading minus: with "-5" and the caret at 0, typing 3 would
        // give "3-5". It is allowed when the selection covers the minus, since that character is
        // about to be replaced.
        if (beforeMinus && !minusSelected)
            return 0;
        if (IsAsciiDigit(ch))
            return ch;
        // A minus is accepted only at the start or when one end of the selection is at 0. In "12"
        // with the caret at 2 it is refused.
        if (ch == U'-' && (pos == 0 || anchor == 0 || focus == 0))
            return ch;
        // Point and comma both count as the decimal separator and only one of them may occur, so
        // "3,1" takes neither a second comma nor a point.
        if ((ch == U'.' || ch == U',') && validation == V::Decimal && !Contains(text, U'.') &&
            !Contains(text, U','))
            return ch;
        return 0;
    }
    case V::Alphanumeric:
        return IsAsciiLetter(ch) || IsAsciiDigit(ch) ? ch : 0;
    case V::Name:
        if (IsLetter(ch)) {
            // A lower-case letter becomes a capital at the start and after a space or hyphen, but
            // not after an apostrophe. An upper-case letter elsewhere is lowered unless it follows
            // a joiner, so after "O'" both b and B stay as typed, while S after "John" becomes s.
            if (IsLower(ch) && (pos == 0 || before == U' ' || before == U'-'))
                return ToUpper(ch);
            if (IsUpper(ch) && pos > 0 && !IsNameJoiner(before))
                return ToLower(ch);
            return ch;
        }
        // One apostrophe is allowed in the whole text, and not next to another joiner. Unlike a
        // space or hyphen, it may come first.
        if (ch == U'\'') {
            if (Contains(text, U'\'') || IsNameJoiner(before) || IsNameJoiner(after))
                return 0;
            return ch;
        }
        if (ch == U' ' || ch == U'-') {
            if (pos == 0 || IsNameJoiner(before) || IsNameJoiner(after))
                return 0;
            return ch;
        }
        return 0;
    case V::EmailAddress: {
        if (IsAsciiLetter(ch) || IsAsciiDigit(ch))
            return ch;
        if (ch == U'@')
            return Contains(text, U'@') ? 0 : ch;
        if (std::string_view(ZAVInputField::kEmailSpecialCharacters).find(static_cast<char>(ch)) !=
                std::string_view::npos &&
            ch < 0x80)
            return ch;
        if (ch == U'.') {
            if (n == 0)
                return ch;
            // At the end of the text both lookups clamp to the last character: for "a." with pos 2
            // they read index 1, find the dot and refuse a second one.
            return at(pos) == U'.' || at(pos + 1) == U'.' ? 0 : ch;
        }
        return 0;
    }
    default:
        return 0;
    }
}
} // namespace

ZAVInputField::ZAVInputField() = default;
ZAVInputField::~ZAVInputField() = default;

// --- text storage

void ZAVInputField::Store(std::u32string chars) {
    m_Chars = std::move(chars);
    TextChanged();
}

// Marks the encoded text and the layout cache as out of date. Code that changes m_Chars has to
// call this, or text() keeps returning the previous string; the one exception is the append path
// in Insert, which updates m_Text itself.
void ZAVInputField::TextChanged() {
    m_TextStale = true;
    m_TextCacheDirty = true;
    // its preferred size follows the text, for a layout that sizes the field
    if (auto* rect = engine::RectTransform::Of(sceneObject()))
        engine::LayoutSystem::MarkForRebuild(*rect);
}

// m_Chars holds the real content, one element per code point, and m_Text is a UTF-8 copy of it.
// The returned reference points at that copy, whose content changes with later edits, so a caller
// that needs the old value must copy it.
const std::string& ZAVInputField::text() const {
    // Encoded when read: a paste of many characters does not encode the whole text after each one.
    if (m_TextStale) {
        m_Text = EncodeUtf8(m_Chars);
        m_TextStale = false;
    }
    return m_Text;
}

std::string ZAVInputField::shownText() const {
    // One mask character stands for each code point, so an index into the shown text is also a
    // valid index into m_Chars.
    if (m_InputType == InputType::Password)
        return EncodeUtf8(std::u32string(m_Chars.size(), m_AsteriskChar));
    return text();
}

// Replaces the whole text: unwanted characters are dropped, the limit is applied, then each
// character is validated against what has been built so far. Setting the current text again does
// nothing and sends no callback.
void ZAVInputField::SetText(std::string value, bool sendCallback) {
    if (text() == value)
        return;
    std::u32string cleaned;
    for (char32_t c : DecodeUtf8(value))
        if (c != 0 && !(m_LineType == LineType::SingleLine && (c == U'\n' || c == U'\t')))
            cleaned.push_back(c);
    // The cut goes where SnapToBoundary puts it for the limit, rather than at the raw limit. A
    // limit of 0 means no limit.
    auto limited = [this](std::u32string s) {
        if (m_CharacterLimit > 0 && static_cast<int>(s.size()) > m_CharacterLimit)
            s.resize(static_cast<size_t>(SnapToBoundary(s, m_CharacterLimit)));
        return s;
    };
    if (onValidateInput || m_CharacterValidation != CharacterValidation::None) {
        // The caret is placed at the end before validating, so the validator does not see a
        // selection left from the old text. With integer validation "12a3" puts it at 4, the
        // letter is refused, "123" is stored, and the length check further down brings both ends
        // back to 3.
        m_CaretPosition = m_CaretSelectPosition = static_cast<int>(cleaned.size());
        std::u32string built;
        for (char32_t c : limited(std::move(cleaned))) {
            char32_t r = onValidateInput
                             ? onValidateInput(EncodeUtf8(built), static_cast<int>(built.size()), c)
                             : ValidateChar(m_CharacterValidation, built, static_cast<int>(built.size()), c,
                                            m_CaretPosition, m_CaretSelectPosition);
            if (r != 0)
                built.push_back(r);
        }
        Store(std::move(built));
    } else {
        Store(limited(std::move(cleaned)));
    }
    // The platform keyboard receives the cleaned and validated text, not the raw value, so both
    // sides hold the same string.
    if (m_Keyboard)
        m_Keyboard->SetText(text());
    // Indexes beyond the new length would make later erase and insert calls run out of range. A
    // caret that still fits stays where it was.
    if (length() < m_CaretPosition)
        m_CaretPosition = m_CaretSelectPosition = length();
    else if (length() < m_CaretSelectPosition)
        m_CaretSelectPosition = length();
    if (sendCallback)
        SendOnValueChanged();
    UpdateLabel();
}

void ZAVInputField::EndEdit() {
    DeselectThroughEventSystem();
}

// --- settings

void ZAVInputField::SetTextComponent(engine::Text* label) {
    if (m_TextComponent.get() == label)
        return;
    m_TextComponent = label;
    if (label) {
        // What the user types is text, never markup: "<b>" stays three characters.
        label->supportRichText = false;
        ApplyOverflow();
    }
    m_TextCacheDirty = true;
}

void ZAVInputField::SetCaretBlinkRate(float rate) {
    if (m_CaretBlinkRate == rate)
        return;
    m_CaretBlinkRate = rate;
    if (m_AllowInput)
        SetCaretActive();
}

void ZAVInputField::SetCaretWidth(int width) {
    if (m_CaretWidth == width)
        return;
    m_CaretWidth = width;
    MarkGeometryDirty();
}

engine::Color ZAVInputField::caretColor() const {
    // The label's own colour is used unless the custom flag is set, so a colour given to
    // SetCaretColor has no visible effect until then, except on a field without a label.
    if (m_CustomCaretColor || !m_TextComponent)
        return m_CaretColor;
    return m_TextComponent->color;
}

void ZAVInputField::SetCaretColor(engine::Color color) {
    if (m_CaretColor == color)
        return;
    m_CaretColor = color;
    MarkGeometryDirty();
}

void ZAVInputField::SetCustomCaretColor(bool custom) {
    if (m_CustomCaretColor == custom)
        return;
    m_CustomCaretColor = custom;
    MarkGeometryDirty();
}

void ZAVInputField::SetSelectionColor(engine::Color color) {
    if (m_SelectionColor == color)
        return;
    m_SelectionColor = color;
    MarkGeometryDirty();
}

void ZAVInputField::SetCharacterLimit(int limit) {
    if (m_CharacterLimit == std::max(0, limit))
        return;
    m_CharacterLimit = std::max(0, limit);
    UpdateLabel();
    if (m_Keyboard)
        m_Keyboard->characterLimit = limit;
}

void ZAVInputField::SetContentType(ContentType type) {
    if (m_ContentType == type)
        return;
    m_ContentType = type;
    ApplyContentType();
}

void ZAVInputField::SetLineType(LineType type) {
    if (m_LineType == type)
        return;
    m_LineType = type;
    // Standard and Autocorrected work with any line type and are kept. The other presets force a
    // single line in ApplyContentType, so choosing a line type by hand means the field no longer
    // matches its preset.
    if (m_ContentType != ContentType::Standard && m_ContentType != ContentType::Autocorrected)
        m_ContentType = ContentType::Custom;
    ApplyOverflow();
}

void ZAVInputField::SetInputType(InputType type) {
    if (m_InputType == type)
        return;
    m_InputType = type;
    SwitchToCustom();
}

void ZAVInputField::SetKeyboardType(int layout) {
    if (m_KeyboardType == layout)
        return;
    m_KeyboardType = layout;
    SwitchToCustom();
}

void ZAVInputField::SetCharacterValidation(CharacterValidation validation) {
    if (m_CharacterValidation == validation)
        return;
    m_CharacterValidation = validation;
    SwitchToCustom();
}

// Called after one setting was changed by hand. Only the label of the preset changes:
// ApplyContentType is not run, so the input type, keyboard layout and validation stay as they are.
void ZAVInputField::SwitchToCustom() {
    if (m_ContentType != ContentType::Custom)
        m_ContentType = ContentType::Custom;
}

void ZAVInputField::SetAsteriskChar(char32_t c) {
    if (m_AsteriskChar == c)
        return;
    m_AsteriskChar = c;
    UpdateLabel();
}

// On desktop the stored flag is ignored and the answer is true; elsewhere m_HideMobileInput
// decides.
bool ZAVInputField::shouldHideMobileInput() const {
    return engine::Application::platform() != engine::PlatformProfile::Desktop ? m_HideMobileInput : true;
}

// Expands the chosen preset into input type, keyboard layout and validation. It writes the members
// directly, because the public setters would switch the content type to Custom and lose the preset
// being applied.
void ZAVInputField::ApplyContentType() {
    auto set = [this](InputType input, int layout, CharacterValidation validation) {
        m_InputType = input;
        m_KeyboardType = layout;
        m_CharacterValidation = validation;
    };
    switch (m_ContentType) {
    case ContentType::Standard:
        set(InputType::Standard, 0, CharacterValidation::None);
        break;
    case ContentType::Autocorrected:
        set(InputType::AutoCorrect, 0, CharacterValidation::None);
        break;
    case ContentType::IntegerNumber:
        set(InputType::Standard, 4, CharacterValidation::Integer);
        break;
    case ContentType::DecimalNumber:
        set(InputType::Standard, 2, CharacterValidation::Decimal);
        break;
    case ContentType::Alphanumeric:
        set(InputType::Standard, 1, CharacterValidation::Alphanumeric);
        break;
    case ContentType::Name:
        set(InputType::Standard, 6, CharacterValidation::Name);
        break;
    case ContentType::EmailAddress:
        set(InputType::Standard, 7, CharacterValidation::EmailAddress);
        break;
    case ContentType::Password:
        set(InputType::Password, 0, CharacterValidation::None);
        break;
    case ContentType::Pin:
        set(InputType::Password, 4, CharacterValidation::Integer);
        break;
    case ContentType::Custom:
        break;
    }
    // These presets describe one-line values, so a multi-line setting is overridden here. This
    // must come before ApplyOverflow, which derives the label's wrapping from the line type.
    if (m_ContentType != ContentType::Standard && m_ContentType != ContentType::Autocorrected &&
        m_ContentType != ContentType::Custom)
        m_LineType = LineType::SingleLine;
    ApplyOverflow();
}

void ZAVInputField::ApplyOverflow() {
    if (!m_TextComponent)
        return;
    m_TextComponent->horizontalOverflow =
        multiLine() ? engine::HorizontalOverflow::Wrap : engine::HorizontalOverflow::Overflow;
    // Wrapping decides where lines break, so line positions computed earlier no longer hold.
    m_TextCacheDirty = true;
}

// --- caret indexes

int ZAVInputField::compositionLength() const {
    // Only the field being typed into carries the input method's pending text.
    if (!m_AllowInput)
        return 0;
    auto* es = engine::EventSystem::current();
    if (!es || es->currentSelected() != sceneObject())
        return 0;
    // Counted in code points, the unit of the caret indexes, not in bytes: two pending kana take 6
    // bytes in UTF-8 but count as 2.
    return static_cast<int>(DecodeUtf8(engine::InputMethod::compositionString()).size());
}

int ZAVInputField::ClampIndex(int v) const {
    return SnapToBoundary(m_Chars, v);
}

// The input method's pending text is not in m_Chars, so its length is added to place the caret
// after it. With the focus at 3 and 2 pending characters this returns 5, while
// selectionFocusPosition still returns 3.
int ZAVInputField::caretPosition() const {
    return m_CaretSelectPosition + compositionLength();
}

void ZAVInputField::SetCaretPosition(int position) {
    SetSelectionAnchorPosition(position);
    SetSelectionFocusPosition(position);
}

int ZAVInputField::selectionAnchorPosition() const {
    return m_CaretPosition;
}

void ZAVInputField::SetSelectionAnchorPosition(int position) {
    // While text is being composed the request is ignored. The same check guards the focus setter,
    // so SetCaretPosition as a whole has no effect until the composition ends.
    if (compositionLength() > 0)
        return;
    m_CaretPosition = ClampIndex(position);
    UpdateLabel();
}

int ZAVInputField::selectionFocusPosition() const {
    return m_CaretSelectPosition;
}

void ZAVInputField::SetSelectionFocusPosition(int position) {
    if (compositionLength() > 0)
        return;
    m_CaretSelectPosition = ClampIndex(position);
    UpdateLabel();
}

// --- validation and editing

char32_t ZAVInputField::Validate(const std::string& text, int pos, char32_t ch) const {
    // None has to be let through here, since ValidateChar would refuse every character for it. A
    // disabled field is not checked either.
    if (m_CharacterValidation == CharacterValidation::None || !enabled())
        return ch;
    return ValidateChar(m_CharacterValidation, DecodeUtf8(text), pos, ch, m_CaretPosition,
                        m_CaretSelectPosition);
}

// Removes the selected text and collapses both selection ends to its start. It neither informs
// listeners nor refreshes the label, so callers follow it with AfterEdit once their edit is
// complete.
void ZAVInputField::Delete() {
    if (m_ReadOnly || m_CaretPosition == m_CaretSelectPosition)
        return;
    int from = std::min(m_CaretPosition, m_CaretSelectPosition);
    int to = std::max(m_CaretPosition, m_CaretSelectPosition);
    m_Chars.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    TextChanged();
    m_CaretPosition = m_CaretSelectPosition = from;
}

// Common end of an edit: updates the platform keyboard when asked to and editing in place, then
// informs listeners, then refreshes the label. During a batch only the label refresh is held back;
// listeners still hear of each character.
void ZAVInputField::AfterEdit(bool refreshKeyboard) {
    if (refreshKeyboard && m_Keyboard && InPlaceEditing())
        m_Keyboard->SetText(text());
    SendOnValueChanged();
    if (!m_Batching)
        UpdateLabel();
}

void ZAVInputField::Insert(char32_t c) {
    if (m_ReadOnly)
        return;
    // Measured before the selection is removed. With a limit of 5, "hello" with "ell" selected and
    // x typed, the field counts as full: "ho" remains and x is dropped.
    bool full = m_CharacterLimit > 0 && length() >= m_CharacterLimit;
    bool replacing = m_CaretPosition != m_CaretSelectPosition;
    Delete();
    // A full field only loses the selection typed over; that is still a change its listeners hear of.
    if (full) {
        if (replacing)
            AfterEdit(true);
        return;
    }
    bool atEnd = m_CaretPosition == length();
    m_Chars.insert(m_Chars.begin() + m_CaretPosition, c);
    // Removing a selection marks the encoded text stale, so typing over one takes the other
    // branch. Adding to a stale m_Text would extend the old string.
    if (atEnd && !m_TextStale) {
        // typing and pasting mostly add at the end: the encoded text grows in place
        m_Text += EncodeUtf8(std::u32string_view(&c, 1));
        m_TextCacheDirty = true;
    } else {
        TextChanged();
    }
    int after = m_CaretPosition + 1;
    // A new character can join its neighbours into one cluster. The caret then moves on to the
    // next boundary, so it does not rest inside that cluster.
    if (!IsClusterBoundary(m_Chars, after))
        after = NextBoundary(m_Chars, after);
    m_CaretPosition = m_CaretSelectPosition = after;
    AfterEdit(true);
}

// Filters and validates one typed character, then passes it to Insert. Surrogates, a read-only
// field, a text at k_MaxTextLength and a field not edited in place all end here without a change.
void ZAVInputField::Append(char32_t input) {
    if ((input >= 0xD800 && input <= 0xDFFF) || m_ReadOnly || length() >= k_MaxTextLength ||
        !InPlaceEditing())
        return;
    int from = std::min(m_CaretPosition, m_CaretSelectPosition);
    int to = std::max(m_CaretPosition, m_CaretSelectPosition);
    if (onValidateInput || m_CharacterValidation != CharacterValidation::None) {
        // The validator sees the text as it will be once the selection is gone: with "123", "2"
        // selected and 7 typed, it gets "13" and position 1. The field itself is untouched, so a
        // refused character does not cost the user the selection.
        std::u32string rest = m_Chars;
        rest.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
        input = onValidateInput ? onValidateInput(EncodeUtf8(rest), from, input)
                                : (enabled() ? ValidateChar(m_CharacterValidation, rest, from, input,
                                                            m_CaretPosition, m_CaretSelectPosition)
                                             : input);
    }
    if (input != 0)
        Insert(input);
}

// Adds a string one character at a time, each with its own validation and limit check. Control
// characters below space are skipped, apart from tab and line breaks.
void ZAVInputField::Append(const std::string& input) {
    if (m_ReadOnly || !InPlaceEditing())
        return;
    // Only the call that started the batch ends it and refreshes the label, so a nested call from
    // a listener does not end it early. A long paste thus updates the label once.
    bool outer = !m_Batching;
    m_Batching = true;
    for (char32_t c : DecodeUtf8(input)) {
        if (length() >= k_MaxTextLength)
            break;
        if (c >= U' ' || c == U'\t' || c == U'\n' || c == U'\r')
            Append(c);
    }
    if (outer) {
        m_Batching = false;
        UpdateLabel();
    }
}

void ZAVInputField::Backspace() {
    if (m_ReadOnly)
        return;
    if (m_CaretPosition != m_CaretSelectPosition) {
        Delete();
    } else if (m_CaretPosition > 0 && m_CaretPosition <= length()) {
        // Goes back to the previous boundary, so one key press can remove several code points that
        // form one cluster.
        int from = PreviousBoundary(m_Chars, m_CaretPosition);
        m_Chars.erase(static_cast<size_t>(from), static_cast<size_t>(m_CaretPosition - from));
        TextChanged();
        m_CaretPosition = m_CaretSelectPosition = from;
    } else {
        return;
    }
    AfterEdit(true);
}

void ZAVInputField::ForwardSpace() {
    if (m_ReadOnly)
        return;
    // Mirror of Backspace: a selection is removed first if there is one, otherwise the cluster
    // after the caret goes and the caret index stays. At the end of the text nothing changes and
    // listeners are not called.
    if (m_CaretPosition != m_CaretSelectPosition) {
        Delete();
    } else if (m_CaretPosition < length()) {
        int to = NextBoundary(m_Chars, m_CaretPosition);
        m_Chars.erase(static_cast<size_t>(m_CaretPosition), static_cast<size_t>(to - m_CaretPosition));
        TextChanged();
    } else {
        return;
    }
    AfterEdit(true);
}

std::string ZAVInputField::GetSelectedString() const {
    int from = std::min(m_CaretPosition, m_CaretSelectPosition);
    int to = std::max(m_CaretPosition, m_CaretSelectPosition);
    if (from == to)
        return {};
    return EncodeUtf8(
        std::u32string_view(m_Chars).substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

// The anchor goes to the end and the focus to 0, so a following Shift+Right moves the start of the
// selection and leaves its end in place.
void ZAVInputField::SelectAll() {
    m_CaretPosition = length();
    m_CaretSelectPosition = 0;
    MarkGeometryDirty();
}

// --- caret moves

void ZAVInputField::MoveTo(int position, bool shift) {
    position = ClampIndex(position);
    // m_CaretPosition is the fixed end of the selection and m_CaretSelectPosition the moving one.
    // With shift only the moving end follows, which extends or shrinks the selection; without it
    // both meet and the selection is gone.
    if (shift) {
        m_CaretSelectPosition = position;
    } else {
        m_CaretPosition = m_CaretSelectPosition = position;
    }
    MarkGeometryDirty();
}

void ZAVInputField::MoveTextStart(bool shift) {
    MoveTo(0, shift);
    UpdateLabel();
}

void ZAVInputField::MoveTextEnd(bool shift) {
    MoveTo(length(), shift);
    UpdateLabel();
}

// Returns the index just after the next separator, or the length if there is none. The search
// starts one past from, so a separator directly at the caret is stepped over. If space is a
// separator, "ab cd" gives 3 from 0 and 5 from 3.
int ZAVInputField::WordEnd(int from) const {
    if (from + 1 >= length())
        return length();
    for (int i = from + 1; i < length(); ++i)
        if (IsSeparator(m_Chars[static_cast<size_t>(i)]))
            return i + 1;
    return length();
}

// Starts two back because the character just before the caret may be the separator that ends the
// previous word; finding it would return from itself and the caret would stay put. If space is a
// separator, "ab cd" gives 3 from 5 and 0 from 3.
int ZAVInputField::WordStart(int from) const {
    if (from - 2 < 0)
        return 0;
    for (int i = std::min(from - 2, length() - 1); i >= 0; --i)
        if (IsSeparator(m_Chars[static_cast<size_t>(i)]))
            return i + 1;
    return 0;
}

void ZAVInputField::MoveLeft(bool shift, bool ctrl) {
    // With a selection and no shift, the key only collapses it to its left edge, without a further
    // step and whether or not ctrl is held. MoveRight does the same with the right edge.
    if (m_CaretPosition != m_CaretSelectPosition && !shift) {
        MoveTo(std::min(m_CaretPosition, m_CaretSelectPosition), false);
        return;
    }
    MoveTo(ctrl ? WordStart(m_CaretSelectPosition) : PreviousBoundary(m_Chars, m_CaretSelectPosition), shift);
}

void ZAVInputField::MoveRight(bool shift, bool ctrl) {
    if (m_CaretPosition != m_CaretSelectPosition && !shift) {
        MoveTo(std::max(m_CaretPosition, m_CaretSelectPosition), false);
        return;
    }
    MoveTo(ctrl ? WordEnd(m_CaretSelectPosition) : NextBoundary(m_Chars, m_CaretSelectPosition), shift);
}

// Moves to the line above at about the same horizontal position. A selection without shift first
// collapses to its start, and the move is made from there. In a single-line field the target is
// the start of the text.
void ZAVInputField::MoveUp(bool shift, bool goToFirstChar) {
    if (m_CaretPosition != m_CaretSelectPosition && !shift)
        m_CaretPosition = m_CaretSelectPosition = std::min(m_CaretPosition, m_CaretSelectPosition);
    int target = 0;
    if (multiLine()) {
        const InputFieldLayout& layout = TextCache();
        int pos = m_CaretSelectPosition;
        if (layout.empty() || pos > layout.characterCount()) {
            target = 0;
        } else if (int line = layout.LineOf(pos); line == 0) {
            target = goToFirstChar ? 0 : pos;
        } else {
            // Takes the first index on the line above whose cursor x is not left of the caret.
            // With the caret at x 25 and that line starting at index 4 with positions 0, 10, 20
            // and 30, the result is 7. A line that is too short gives its end.
            float x = layout.CursorX(pos);
            int end = layout.LineEnd(line - 1);
            target = end;
            for (int i = layout.LineStart(line - 1); i < end; ++i)
                if (layout.CursorX(i) >= x) {
                    target = i;
                    break;
                }
        }
    }
    MoveTo(target, shift);
}

// Counterpart of MoveUp: a selection collapses to its end first, and a single-line field goes to
// the end of the text. On the last line goToLastChar chooses between the end of the text and
// staying put.
void ZAVInputField::MoveDown(bool shift, bool goToLastChar) {
    if (m_CaretPosition != m_CaretSelectPosition && !shift)
        m_CaretPosition = m_CaretSelectPosition = std::max(m_CaretPosition, m_CaretSelectPosition);
    int target = length();
    if (multiLine()) {
        const InputFieldLayout& layout = TextCache();
        int pos = m_CaretSelectPosition;
        int line = layout.LineOf(pos);
        if (layout.empty() || pos > layout.characterCount()) {
            target = length();
        } else if (line + 1 >= static_cast<int>(layout.lines().size())) {
            target = goToLastChar ? length() : pos;
        } else {
            float x = layout.CursorX(pos);
            int end = layout.LineEnd(line + 1);
            target = end;
            for (int i = layout.LineStart(line + 1); i < end; ++i)
                if (layout.CursorX(i) >= x) {
                    target = i;
                    break;
                }
        }
    }
    MoveTo(target, shift);
}

// --- keys

std::string ZAVInputField::clipboard() {
    return engine::Application::clipboard();
}

void ZAVInputField::SetClipboard(const std::string& text) {
    engine::Application::SetClipboard(text);
}

void ZAVInputField::CopyToClipboard() {
    // A password is never put on the clipboard, but the clipboard is still written, so copying
    // from such a field replaces its content with an empty string.
    SetClipboard(m_InputType == InputType::Password ? std::string() : GetSelectedString());
}

// Editing and movement keys are handled in the switch and return at once; a key that breaks out
// goes on to be inserted as its character. The clipboard and select-all shortcuts need exactly the
// modifiers tested, so Ctrl+Alt with V is not a paste. Finish tells the caller to end editing.
ZAVInputField::EditState ZAVInputField::KeyPressed(const engine::KeyEvent& e) {
    const auto& m = e.modifiers;
    bool ctrlOnly = m.control && !m.shift && !m.alt;
    bool shiftOnly = m.shift && !m.control && !m.alt;
    switch (e.key) {
    case KeyCode::Backspace:
        Backspace();
        return EditState::Continue;
    case KeyCode::Delete:
        ForwardSpace();
        return EditState::Continue;
    case KeyCode::Home:
        MoveTextStart(m.shift);
        return EditState::Continue;
    case KeyCode::End:
        MoveTextEnd(m.shift);
        return EditState::Continue;
    case KeyCode::A:
        if (ctrlOnly) {
            SelectAll();
            return EditState::Continue;
        }
        break;
    case KeyCode::C:
        if (ctrlOnly) {
            CopyToClipboard();
            return EditState::Continue;
        }
        break;
    case KeyCode::Insert:
        if (ctrlOnly) {
            CopyToClipboard();
            return EditState::Continue;
        }
        if (shiftOnly) {
            Append(clipboard());
            UpdateLabel();
            return EditState::Continue;
        }
        break;
    case KeyCode::V:
        if (ctrlOnly) {
            Append(clipboard());
            UpdateLabel();
            return EditState::Continue;
        }
        break;
    case KeyCode::X:
        if (ctrlOnly) {
            // The copy must come before Delete, which drops the selection. A read-only field still
            // copies but keeps its text, and AfterEdit is called only when something was removed.
            CopyToClipboard();
            if (!m_ReadOnly && m_CaretPosition != m_CaretSelectPosition) {
                Delete();
                AfterEdit(true);
            }
            return EditState::Continue;
        }
        break;
    case KeyCode::LeftArrow:
        MoveLeft(m.shift, m.control);
        return EditState::Continue;
    case KeyCode::RightArrow:
        MoveRight(m.shift, m.control);
        return EditState::Continue;
    case KeyCode::UpArrow:
        MoveUp(m.shift);
        return EditState::Continue;
    case KeyCode::DownArrow:
        MoveDown(m.shift);
        return EditState::Continue;
    case KeyCode::Return:
        // Only MultiLineNewline lets Return through to be inserted as a line break; for the other
        // line types it ends the edit.
        if (m_LineType != LineType::MultiLineNewline)
            return EditState::Finish;
        break;
    case KeyCode::Escape:
        // Escape returns the same Finish as Return does, so the cancel flag has to be set here for
        // the two to be told apart.
        escapeTakenFrame = engine::Time::frameCount();
        m_WasCanceled = true;
        return EditState::Finish;
    default:
        break;
    }

    char32_t c = e.character;
    if (multiLine()) {
        // Line breaks are stored as one character, so a carriage return becomes a newline before
        // it is inserted.
        if (c == U'\r' || c == 3)
            c = U'\n';
    } else {
        // A single-line field swallows tabs and line breaks but stays in editing.
        if (c == U'\t' || c == U'\n' || c == U'\r')
            return EditState::Continue;
        if (c == 3)
            c = U'\n';
    }
    bool valid = c != 0 && c != 127 && (c == U'\t' || c == U'\n' || FontHasGlyph(c));
    if (valid)
        Append(c);
    // A key event without a character can still come with pending input method text, which is not
    // in m_Chars; the label is refreshed because no edit will do it.
    if (c == 0 && !engine::InputMethod::compositionString().empty())
        UpdateLabel();
    return EditState::Continue;
}

// --- events

void ZAVInputField::SendOnValueChanged() {
    // Checking for listeners first avoids encoding the text after every keystroke when nobody
    // would receive it.
    if (onValueChanged.Count() > 0)
        onValueChanged.Invoke(text());
}

void ZAVInputField::SendOnSubmit() {
    onSubmit.Invoke(text());
}

void ZAVInputField::SendOnEndEdit() {
    onEndEdit.Invoke(text());
}

void ZAVInputField::SendOnStartInput() {
    onStartEdit.Invoke();
}

// Listeners run before the label is refreshed, so a change they make to the text is already
// included in that refresh.
void ZAVInputField::SendOnValueChangedAndUpdateLabel() {
    SendOnValueChanged();
    UpdateLabel();
}

} // namespace vr
