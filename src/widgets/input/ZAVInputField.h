// The one text input widget of every form: a selectable control that keeps the text, validates what is
// typed by its content type, edits it with caret and selection, takes text from a hardware keyboard,
// the system touch keyboard, the in-VR keyboard or code, and shows the visible part of the text with
// its caret and selection highlight through a separate label.
//
// Indexes count characters (code points). A character and the combining marks after it form one
// cluster that the caret never enters and edits never split.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/input/KeyboardEvents.h"
#include "engine/input/TouchKeyboard.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextEntry.h"
#include "widgets/input/InputFieldLayout.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {

class ZAVInputField : public engine::Selectable,
                      public engine::TextEntry,
                      public engine::LayoutSource,
                      public engine::PointerClickHandler,
                      public engine::BeginDragHandler,
                      public engine::DragHandler,
                      public engine::EndDragHandler,
                      public engine::UpdateSelectedHandler,
                      public engine::SubmitHandler {
public:
    enum class ContentType {
        Standard = 0,
        Autocorrected = 1,
        IntegerNumber = 2,
        DecimalNumber = 3,
        Alphanumeric = 4,
        Name = 5,
        EmailAddress = 6,
        Password = 7,
        Pin = 8,
        Custom = 9
    };
    enum class InputType { Standard = 0, AutoCorrect = 1, Password = 2 };
    enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
    enum class CharacterValidation {
        None = 0,
        Integer = 1,
        Decimal = 2,
        Alphanumeric = 3,
        Name = 4,
        EmailAddress = 5
    };
    enum class EditState { Continue = 0, Finish = 1 };

    // (text so far, insertion index, added character) -> the character to insert, 0 to refuse it.
    using OnValidateInput = std::function<char32_t(const std::string& text, int pos, char32_t ch)>;

    static constexpr char32_t kSeparators[] = {U' ', U'.', U',', U'\t', U'\r', U'\n'};
    static constexpr const char* kOculusQuestDeviceModel = "Oculus Quest";
    static constexpr const char* kEmailSpecialCharacters = "!#$%&'*+-/=?^_`{|}~";
    // Typing stops one short of 16384 characters.
    static constexpr int k_MaxTextLength = 16382;
    static constexpr double kHScrollSpeed = 0.05;
    static constexpr double kVScrollSpeed = 0.1;

    ZAVInputField();
    ~ZAVInputField() override;

    // --- text and settings
    const std::string& text() const override;
    // As code sets it: value-changed follows, end-edit does not.
    void SetText(std::string value) override { SetText(std::move(value), true); }
    void SetText(std::string value, bool sendCallback);
    void SetTextWithoutNotify(std::string value) { SetText(std::move(value), false); }
    bool readOnly() const override { return m_ReadOnly; }
    void SetReadOnly(bool value) { m_ReadOnly = value; }
    std::string shownText() const override;
    std::string TypeText(std::string text) override;
    // Ends editing as deselection does.
    void EndEdit() override;

    engine::Text* textComponent() const { return m_TextComponent.get(); }
    void SetTextComponent(engine::Text* label);
    engine::Graphic* placeholder() const { return m_Placeholder.get(); }
    void SetPlaceholder(engine::Graphic* graphic) { m_Placeholder = graphic; }
    float caretBlinkRate() const { return m_CaretBlinkRate; }
    void SetCaretBlinkRate(float rate);
    int caretWidth() const { return m_CaretWidth; }
    void SetCaretWidth(int width);
    engine::Color caretColor() const;
    void SetCaretColor(engine::Color color);
    bool customCaretColor() const { return m_CustomCaretColor; }
    void SetCustomCaretColor(bool custom);
    engine::Color selectionColor() const { return m_SelectionColor; }
    void SetSelectionColor(engine::Color color);
    int characterLimit() const { return m_CharacterLimit; }
    void SetCharacterLimit(int limit);
    ContentType contentType() const { return m_ContentType; }
    void SetContentType(ContentType type);
    LineType lineType() const { return m_LineType; }
    void SetLineType(LineType type);
    InputType inputType() const { return m_InputType; }
    void SetInputType(InputType type);
    int keyboardType() const { return m_KeyboardType; }
    void SetKeyboardType(int layout);
    CharacterValidation characterValidation() const { return m_CharacterValidation; }
    void SetCharacterValidation(CharacterValidation validation);
    bool shouldHideMobileInput() const;
    void SetShouldHideMobileInput(bool hide) { m_HideMobileInput = hide; }
    virtual bool shouldActivateOnSelect() const { return m_ShouldActivateOnSelect; }
    void SetShouldActivateOnSelect(bool value) { m_ShouldActivateOnSelect = value; }
    char32_t asteriskChar() const { return m_AsteriskChar; }
    void SetAsteriskChar(char32_t c);
    bool isFocused() const { return m_AllowInput; }
    bool wasCanceled() const { return m_WasCanceled; }
    engine::TouchKeyboard* touchScreenKeyboard() const { return m_Keyboard.get(); }
    bool multiLine() const { return m_LineType != LineType::SingleLine; }

    // --- caret and selection (the public ones do nothing while a composition is pending)
    int caretPosition() const;
    void SetCaretPosition(int position);
    int selectionAnchorPosition() const;
    void SetSelectionAnchorPosition(int position);
    int selectionFocusPosition() const;
    void SetSelectionFocusPosition(int position);
    bool hasSelection() const { return caretPositionInternal() != caretSelectPositionInternal(); }

    // --- events (each text event receives the text at the moment it is raised)
    engine::Event<std::string> onValueChanged;
    engine::Event<std::string>& onValueChange() { return onValueChanged; }
    engine::Event<std::string> onSubmit;
    // onEndEdit is the text entry's own event.
    engine::Event<> onStartEdit;
    OnValidateInput onValidateInput;

    // --- editing
    virtual void Append(const std::string& input);
    virtual void Append(char32_t input);
    void Insert(char32_t c);
    void Backspace();
    void ForwardSpace();
    void Delete();
    std::string GetSelectedString() const;
    void SelectAll();
    void MoveTextStart(bool shift);
    void MoveTextEnd(bool shift);
    void MoveLeft(bool shift, bool ctrl);
    void MoveRight(bool shift, bool ctrl);
    void MoveUp(bool shift) { MoveUp(shift, true); }
    void MoveUp(bool shift, bool goToFirstChar);
    void MoveDown(bool shift) { MoveDown(shift, true); }
    void MoveDown(bool shift, bool goToLastChar);
    char32_t Validate(const std::string& text, int pos, char32_t ch) const;
    EditState KeyPressed(const engine::KeyEvent& event);
    void ProcessEvent(const engine::KeyEvent& event) { KeyPressed(event); }
    void OnFocus() { SelectAll(); }
    void ForceLabelUpdate() { UpdateLabel(); }
    // The frame in which a focused field last took Escape to end its edit (Back then closes nothing).
    static inline int64_t escapeTakenFrame{-1};

    static std::string clipboard();
    static void SetClipboard(const std::string& text);

    // --- activation and the keyboards
    void ActivateInputField();
    void DeactivateInputField();
    // Opens the system keyboard at once, whatever the field's handler allows.
    void ShowKeyBoard();
    void SelectInput();
    bool IsSelectionVisible() const;
    engine::Vec2 ScreenToLocal(engine::Vec2 screen) const;

    // --- the drawn parts: the caret object and the quads it holds (the caret or the highlight)
    engine::SceneObject* caretObject() const { return m_CaretObject.get(); }
    struct Quad {
        engine::Rect rect; // in the label's local space, y up
        engine::Color color;
    };
    const std::vector<Quad>& quads() const { return m_Quads; }
    int drawStart() const { return m_DrawStart; }
    int drawEnd() const { return m_DrawEnd; }
    bool caretVisible() const { return m_CaretVisible; }

    // --- UI events and lifecycle
    void OnSelect(const engine::UiEvent& e) override;
    void OnDeselect(const engine::UiEvent& e) override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerClick(const engine::PointerEvent& e) override;
    void OnBeginDrag(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnEndDrag(const engine::PointerEvent& e) override;
    void OnUpdateSelected(const engine::UiEvent& e) override;
    void OnSubmit(const engine::UiEvent& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

    float minWidth() const override { return 0; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1; }
    int layoutPriority() const override { return 1; }

    template <typename B> static void DescribeInputField(B& b) {
        DescribeSelectable(b);
        b.Custom("textComponent",
                 [](auto& f, const nlohmann::json& j, engine::FieldContext& ctx) {
                     engine::Ref<engine::Text> label;
                     auto err = engine::FieldValue<engine::Ref<engine::Text>>::Read(label, j, ctx);
                     if (err.empty())
                         f.SetTextComponent(label.get());
                     return err;
                 })
            .Field("placeholder", &ZAVInputField::m_Placeholder)
            .Property("contentType", &ZAVInputField::SetContentType)
            .Property("lineType", &ZAVInputField::SetLineType)
            .Property("inputType", &ZAVInputField::SetInputType)
            .Property("keyboardType", &ZAVInputField::SetKeyboardType)
            .Property("characterValidation", &ZAVInputField::SetCharacterValidation)
            .Property("characterLimit", &ZAVInputField::SetCharacterLimit)
            .Field("readOnly", &ZAVInputField::m_ReadOnly)
            .Field("hideMobileInput", &ZAVInputField::m_HideMobileInput)
            .Field("shouldActivateOnSelect", &ZAVInputField::m_ShouldActivateOnSelect)
            .Field("caretBlinkRate", &ZAVInputField::m_CaretBlinkRate)
            .Field("caretWidth", &ZAVInputField::m_CaretWidth)
            .Field("caretColor", &ZAVInputField::m_CaretColor)
            .Field("customCaretColor", &ZAVInputField::m_CustomCaretColor)
            .Field("selectionColor", &ZAVInputField::m_SelectionColor)
            .Property("text", &ZAVInputField::SetTextFromTemplate);
    }
    static void Describe(engine::TypeBuilder<ZAVInputField>& b) { DescribeInputField(b); }

    // Key events as a frame's queue delivers them: a finishing key submits and ends editing.
    void ProcessKeyEvents(const std::vector<engine::KeyEvent>& events);

protected:
    // Every frame after the updates: activation, caret alignment, the system keyboard's text.
    virtual void AfterUpdate();

private:
    friend class ZAVInputFieldTestAccess;

    // text storage
    void Store(std::u32string chars);
    void TextChanged();
    // The field's own layout of the shown text (the whole of it, not only the visible window).
    const InputFieldLayout& TextCache() const;
    int length() const { return static_cast<int>(m_Chars.size()); }
    void SetTextFromTemplate(std::string value) { SetText(std::move(value), false); }

    // caret indexes with the pending composition counted in
    int compositionLength() const;
    int caretPositionInternal() const { return m_CaretPosition + compositionLength(); }
    int caretSelectPositionInternal() const { return m_CaretSelectPosition + compositionLength(); }
    void SetCaretPositionInternal(int v) { m_CaretPosition = ClampIndex(v - compositionLength()); }
    void SetCaretSelectPositionInternal(int v) {
        m_CaretSelectPosition = ClampIndex(v - compositionLength());
    }
    int ClampIndex(int v) const;
    void ApplyContentType();
    void ApplyOverflow();
    void SwitchToCustom();
    void MoveTo(int position, bool shift);
    void AfterEdit(bool refreshKeyboard);
    void SendOnValueChanged();
    void SendOnSubmit();
    void SendOnEndEdit();
    void SendOnStartInput();
    void SendOnValueChangedAndUpdateLabel();
    void CopyToClipboard();
    int WordStart(int from) const;
    int WordEnd(int from) const;
    int LineOf(int index) const;

    // activation, keyboards and pointer (ZAVInputFieldActivation.cpp)
    void ActivateInputFieldInternal();
    void HandleSelection();
    void SyncKeyboard();
    void TakeCaretFromKeyboard();
    void OpenKeyboard();
    void DeselectThroughEventSystem();
    bool MayDrag(const engine::PointerEvent& e) const;
    bool InPlaceEditing() const;
    bool TouchScreenKeyboardShouldBeUsed() const;
    bool InPlaceEditingChanged() const;
    bool PointerPosition(const engine::PointerEvent& e, engine::Vec2& position) const;
    engine::Coroutine DragRepeater();
    static bool IsQuestDevice();

    // drawing (ZAVInputFieldDrawing.cpp)
    void UpdateLabel();
    void FitSingleLine(const InputFieldLayout& layout, int caret, float width);
    void FitMultiLine(const InputFieldLayout& layout, int caret, float height);
    InputFieldLayout LabelLayout() const;
    int CharacterIndexAt(engine::Vec2 local) const;
    void SetCaretVisible();
    void SetCaretActive();
    engine::Coroutine CaretBlink();
    void MarkGeometryDirty() { m_GeometryDirty = true; }
    void EnsureCaretObject();
    void AlignCaretObject();
    void RebuildGeometry();
    void CaretQuad(const InputFieldLayout& layout);
    void HighlightQuads(const InputFieldLayout& layout);
    void ShowQuads();
    void ClearGeometry();

    std::shared_ptr<engine::TouchKeyboard> m_Keyboard;
    engine::Ref<engine::Text> m_TextComponent;
    engine::Ref<engine::Graphic> m_Placeholder;
    ContentType m_ContentType{ContentType::Standard};
    InputType m_InputType{InputType::Standard};
    char32_t m_AsteriskChar{U'*'};
    int m_KeyboardType{0};
    LineType m_LineType{LineType::SingleLine};
    bool m_HideMobileInput{false};
    CharacterValidation m_CharacterValidation{CharacterValidation::None};
    int m_CharacterLimit{0};
    engine::Color m_CaretColor{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};
    bool m_CustomCaretColor{false};
    engine::Color m_SelectionColor{168 / 255.0f, 206 / 255.0f, 255 / 255.0f, 192 / 255.0f};
    std::u32string m_Chars;
    mutable std::string m_Text;
    mutable bool m_TextStale{false};
    mutable InputFieldLayout m_InputTextCache;
    mutable bool m_TextCacheDirty{true};
    float m_CaretBlinkRate{0.85f};
    int m_CaretWidth{1};
    bool m_ReadOnly{false};
    bool m_ShouldActivateOnSelect{true};
    int m_CaretPosition{0};
    int m_CaretSelectPosition{0};

    engine::Ref<engine::SceneObject> m_CaretObject;
    std::vector<engine::Ref<engine::Image>> m_QuadImages;
    std::vector<Quad> m_Quads;
    bool m_GeometryDirty{false};
    bool m_PreventFontCallback{false};
    engine::Vec2 m_LabelSize;

    bool m_AllowInput{false};
    bool m_ShouldActivateNextUpdate{false};
    bool m_UpdateDrag{false};
    bool m_DragPositionOutOfBounds{false};
    bool m_CaretVisible{false};
    engine::CoroutineHandle m_BlinkCoroutine;
    double m_BlinkStartTime{0};
    int m_DrawStart{0};
    int m_DrawEnd{0};
    engine::CoroutineHandle m_DragCoroutine;
    engine::Vec2 m_DragPosition;
    std::string m_OriginalText;
    bool m_WasCanceled{false};
    bool m_TouchKeyboardAllowsInPlaceEditing{false};
    bool m_IsCompositionActive{false};
    // Set while a paste or a typed run appends many characters: the label is refreshed once at its end.
    bool m_Batching{false};
};

} // namespace vr
