// How the field gains and loses focus, takes text from the system keyboard and from queued key
// events, places caret and selection under the pointer, and what a user's typing does to it.
#include "widgets/input/ZAVInputField.h"

#include "engine/app/Application.h"
#include "engine/app/SystemInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputMethod.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "widgets/input/ZAVInputFieldHander.h"

#include <algorithm>

namespace vr {

using engine::DecodeUtf8;
using engine::EncodeUtf8;
using engine::TouchKeyboard;

namespace {
// Compared once, when the first field is made.
struct QuestDevice {
    bool evaluated{false};
    bool quest{false};
};

bool OnMobilePlatform() {
    return engine::Application::platform() != engine::PlatformProfile::Desktop;
}
} // namespace

bool ZAVInputField::IsQuestDevice() {
    // The result stays in an engine service, so later calls from other fields reuse it. The whole
    // model name must match, not just its beginning.
    auto& d = engine::Engine::Current().Service<QuestDevice>();
    if (!d.evaluated) {
        d.evaluated = true;
        d.quest = engine::SystemInfo::deviceModel() == kOculusQuestDeviceModel;
    }
    return d.quest;
}

bool ZAVInputField::InPlaceEditing() const {
    // In place means key events edit the text directly. The permission is the one stored at
    // activation, so the answer does not flip halfway through an edit when the platform's setting
    // changes.
    return !TouchKeyboard::isSupported() || m_TouchKeyboardAllowsInPlaceEditing;
}

bool ZAVInputField::TouchScreenKeyboardShouldBeUsed() const {
    // On a mobile device other than the Quest, the system keyboard is used only when in-place
    // editing is not allowed. Elsewhere support alone decides, so a keyboard and in-place editing
    // can apply together.
    if (OnMobilePlatform() && !IsQuestDevice())
        return !TouchKeyboard::isInPlaceEditingAllowed();
    return TouchKeyboard::isSupported();
}

bool ZAVInputField::InPlaceEditingChanged() const {
    // The Quest is left out because activation stores false there whatever the platform reports;
    // comparing the two could end each edit on the frame after it began.
    return !IsQuestDevice() &&
           TouchKeyboard::isInPlaceEditingAllowed() != m_TouchKeyboardAllowsInPlaceEditing;
}

// --- selection and activation

void ZAVInputField::HandleSelection() {
    SendOnStartInput();
    if (shouldActivateOnSelect())
        ActivateInputField();
}

void ZAVInputField::OnSelect(const engine::UiEvent& e) {
    Selectable::OnSelect(e);
    HandleSelection();
}

void ZAVInputField::OnDeselect(const engine::UiEvent& e) {
    if (!m_AllowInput)
        return;
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

void ZAVInputField::ActivateInputField() {
    // A request on a field that has no label, is inactive or is not interactable is dropped, not
    // kept for later.
    if (!m_TextComponent || !isActiveAndEnabled() || !IsInteractable())
        return;
    // A field already being edited whose keyboard was hidden gets the same keyboard back, loaded
    // with the current text.
    if (m_AllowInput && m_Keyboard && !m_Keyboard->active()) {
        m_Keyboard->SetActive(true);
        m_Keyboard->SetText(text());
    }
    // This only records the request. AfterUpdate takes the focus, or TypeText does if it runs
    // first.
    m_ShouldActivateNextUpdate = true;
}

void ZAVInputField::OpenKeyboard() {
    TouchKeyboard::Options o;
    o.keyboardType = m_KeyboardType;
    o.autocorrection = m_InputType == InputType::AutoCorrect;
    o.multiline = false;
    o.secure = m_InputType == InputType::Password;
    o.alert = false;
    o.characterLimit = m_CharacterLimit;
    m_Keyboard = TouchKeyboard::Open(text(), o);
}

void ZAVInputField::ActivateInputFieldInternal() {
    auto* es = engine::EventSystem::current();
    // Without an event system the field gets no focus, and the request is lost because the callers
    // clear the flag anyway.
    if (!es)
        return;
    if (es->currentSelected() != sceneObject())
        es->SetSelected(sceneObject());
    // Must be set before the tests below: InPlaceEditing reads this snapshot, and AfterUpdate
    // later compares it with the live setting.
    m_TouchKeyboardAllowsInPlaceEditing = IsQuestDevice() ? false : TouchKeyboard::isInPlaceEditingAllowed();
    if (TouchScreenKeyboardShouldBeUsed()) {
        if (OnMobilePlatform())
            TouchKeyboard::SetHideInput(shouldHideMobileInput());
        // Only a field whose form lets it use the keyboard opens one; a voice field does not.
        auto* handler = GetComponent<ZAVInputFieldHander>();
        if (handler && handler->useKeyBoardInput())
            OpenKeyboard();
        if (!m_TouchKeyboardAllowsInPlaceEditing)
            MoveTextEnd(false);
    }
    if (InPlaceEditing()) {
        // Input method composition is on only for in-place editing; DeactivateInputField hands the
        // mode back to Auto.
        engine::InputMethod::SetCompositionMode(engine::ImeCompositionMode::On);
        SelectAll();
    }
    m_AllowInput = true;
    // Kept so that a canceled edit can put this text back in DeactivateInputField.
    m_OriginalText = text();
    m_WasCanceled = false;
    SetCaretVisible();
    UpdateLabel();
}

void ZAVInputField::DeselectThroughEventSystem() {
    // When the field is selected, clearing the selection leads to OnDeselect, which ends the edit.
    // The direct call covers a selection that has already moved elsewhere, or no event system.
    auto* es = engine::EventSystem::current();
    if (es && es->currentSelected() == sceneObject())
        es->SetSelected(nullptr);
    else
        DeactivateInputField();
}

void ZAVInputField::DeactivateInputField() {
    if (!m_AllowInput)
        return;
    // Cleared before any callback, so a listener that ends editing again returns at the guard
    // above and end-edit is not raised twice.
    m_AllowInput = false;
    if (m_Placeholder)
        m_Placeholder->SetEnabled(m_Chars.empty());
    if (m_TextComponent && IsInteractable()) {
        // The old text returns before end-edit is raised. If "abc" was edited to "abcd" and then
        // canceled, end-edit follows once the text is "abc" again.
        if (m_WasCanceled)
            SetText(m_OriginalText, true);
        SendOnEndEdit();
        if (m_Keyboard) {
            m_Keyboard->SetActive(false);
            m_Keyboard.reset();
        }
        m_CaretPosition = m_CaretSelectPosition = 0;
        engine::InputMethod::SetCompositionMode(engine::ImeCompositionMode::Auto);
    }
    UpdateLabel();
    MarkGeometryDirty();
}

void ZAVInputField::ShowKeyBoard() {
    // Calls the base directly instead of HandleSelection, so SendOnStartInput does not run on this
    // path.
    Selectable::OnSelect(engine::UiEvent{engine::EventSystem::current()});
    if (shouldActivateOnSelect())
        ActivateInputField();
    OpenKeyboard();
}

void ZAVInputField::SelectInput() {
    if (auto* es = engine::EventSystem::current())
        es->SetSelected(sceneObject());
    if (InPlaceEditing() || (m_Keyboard && m_Keyboard->active()))
        UpdateLabel();
}

void ZAVInputField::OnPointerClick(const engine::PointerEvent& e) {
    if (e.button == engine::PointerButton::Left)
        ActivateInputField();
}

void ZAVInputField::OnSubmit(const engine::UiEvent&) {
    // Submit starts an edit on a field that is selected but not editing. During an edit it is
    // ignored, as finishing keys go through ProcessKeyEvents.
    if (isActiveAndEnabled() && IsInteractable() && !m_AllowInput)
        m_ShouldActivateNextUpdate = true;
}

// --- every frame

void ZAVInputField::LateUpdate() {
    Selectable::LateUpdate();
    AfterUpdate();
    if (m_TextComponent) {
        // A label whose size changed can fit a different part of the text, so the visible window
        // is worked out again.
        if (auto* rt = engine::RectTransform::Of(m_TextComponent->sceneObject());
            rt && rt->size() != m_LabelSize)
            UpdateLabel();
    }
    // Done last, so one rebuild covers the caret, text and size changes made earlier in the frame.
    if (m_GeometryDirty)
        RebuildGeometry();
}

void ZAVInputField::AfterUpdate() {
    if (m_ShouldActivateNextUpdate) {
        if (!m_AllowInput) {
            ActivateInputFieldInternal();
            // Cleared after the call, because selecting the field in there can run OnSelect and
            // set the flag again. A leftover request could restart editing if this edit ended
            // before the next update.
            m_ShouldActivateNextUpdate = false;
            return;
        }
        m_ShouldActivateNextUpdate = false;
    }
    AlignCaretObject();
    if (!m_AllowInput)
        return;
    if (InPlaceEditingChanged()) {
        ClearGeometry();
        DeactivateInputField();
    }
    // Focus is tested again because the block above may just have ended the edit. In-place fields
    // get their text from key events and skip the keyboard sync.
    if (!m_AllowInput || InPlaceEditing())
        return;
    SyncKeyboard();
}

void ZAVInputField::TakeCaretFromKeyboard() {
    auto sel = m_Keyboard->selection();
    // The caret takes the start and the selection end takes start plus length: start 2 with length
    // 3 gives caret 2 and selection end 5.
    int start = sel.start, end = sel.start + sel.length;
    bool changed = false;
    if (caretPositionInternal() != start) {
        SetCaretPositionInternal(start);
        changed = true;
    }
    if (caretSelectPositionInternal() != end) {
        SetCaretSelectPositionInternal(end);
        changed = true;
    }
    if (changed) {
        m_BlinkStartTime = engine::Time::unscaledTime();
        UpdateLabel();
    }
}

void ZAVInputField::SyncKeyboard() {
    // Reached when the field's handler did not allow a keyboard: with no source of text, the field
    // gives up its focus on the first sync after activation.
    if (!m_Keyboard) {
        DeselectThroughEventSystem();
        return;
    }
    // Hold the keyboard: a listener may end editing, which lets go of it.
    auto keyboard = m_Keyboard;
    // The status must be acted on before deselecting: the cancel flag makes DeactivateInputField
    // restore the old text, and a submit comes ahead of end-edit. Other statuses just end the
    // edit.
    auto finish = [&](TouchKeyboard::Status status) {
        if (status == TouchKeyboard::Status::Canceled)
            m_WasCanceled = true;
        else if (status == TouchKeyboard::Status::Done)
            SendOnSubmit();
        DeselectThroughEventSystem();
    };
    // The keyboard has closed, so its last text is taken first and a submit sees it. A read-only
    // field keeps its own text.
    if (keyboard->status() != TouchKeyboard::Status::Visible) {
        if (!m_ReadOnly)
            SetText(keyboard->text(), true);
        finish(keyboard->status());
        return;
    }
    if (keyboard->text() != text()) {
        if (m_ReadOnly) {
            keyboard->SetText(text());
        } else {
            // The text is rebuilt from nothing, each character checked against those accepted so
            // far. If letters are refused, "1a2" offers 1 at index 0, a at 1, then 2 again at 1,
            // giving "12".
            std::u32string built;
            for (char32_t c : DecodeUtf8(keyboard->text())) {
                if (c == U'\r' || c == 3)
                    c = U'\n';
                char32_t r = c;
                // A custom validator replaces the built-in validation; the two are not combined.
                if (onValidateInput)
                    r = onValidateInput(EncodeUtf8(built), static_cast<int>(built.size()), c);
                else if (m_CharacterValidation != CharacterValidation::None)
                    r = Validate(EncodeUtf8(built), static_cast<int>(built.size()), c);
                // In this line type a newline submits and whatever follows it is dropped: "ab",
                // newline, "cd" stores "ab". The caret indexes are cut to the new length because
                // the text may have shrunk.
                if (m_LineType == LineType::MultiLineSubmit && r == U'\n') {
                    Store(std::move(built));
                    m_CaretPosition = std::min(m_CaretPosition, length());
                    m_CaretSelectPosition = std::min(m_CaretSelectPosition, length());
                    keyboard->SetText(text());
                    SendOnSubmit();
                    DeselectThroughEventSystem();
                    return;
                }
                if (r != 0)
                    built.push_back(r);
            }
            // A limit of 0 means no limit. The cut goes through SnapToBoundary so that a letter is
            // not parted from its combining marks.
            if (m_CharacterLimit > 0 && static_cast<int>(built.size()) > m_CharacterLimit)
                built.resize(static_cast<size_t>(SnapToBoundary(built, m_CharacterLimit)));
            Store(std::move(built));
            if (keyboard->canGetSelection()) {
                TakeCaretFromKeyboard();
            } else {
                m_CaretPosition = m_CaretSelectPosition = length();
            }
            // Refused or cut characters are removed from the keyboard too; otherwise the texts
            // would still differ and be rebuilt every frame.
            if (keyboard->text() != text())
                keyboard->SetText(text());
            SendOnValueChangedAndUpdateLabel();
        }
    } else if (m_HideMobileInput && keyboard->canSetSelection()) {
        // With the native input hidden, the field owns the selection and pushes it to the keyboard
        // as start and length: caret 5 and selection end 2 become start 2, length 3. In the next
        // branch the keyboard owns it.
        int from = std::min(caretPositionInternal(), caretSelectPositionInternal());
        keyboard->SetSelection({from, std::abs(caretPositionInternal() - caretSelectPositionInternal())});
    } else if (keyboard->canGetSelection() && !m_HideMobileInput) {
        TakeCaretFromKeyboard();
    }
    // Listeners called above may have ended the edit already, so focus is tested before finishing
    // on a status that changed meanwhile.
    if (m_AllowInput && keyboard->status() != TouchKeyboard::Status::Visible)
        finish(keyboard->status());
}

// --- queued key events

void ZAVInputField::OnUpdateSelected(const engine::UiEvent& e) {
    if (!m_AllowInput)
        return;
    std::vector<engine::KeyEvent> events;
    engine::KeyEvent ev;
    // Only a field being edited drains the queue, and it does so completely before handling the
    // first key, so listeners cannot alter the list being walked.
    while (engine::KeyboardEvents::Get().Pop(ev))
        events.push_back(std::move(ev));
    ProcessKeyEvents(events);
    e.Use();
}

void ZAVInputField::ProcessKeyEvents(const std::vector<engine::KeyEvent>& events) {
    bool consumed = false;
    for (const auto& ev : events) {
        consumed = true;
        if (ev.type == engine::KeyEvent::Type::KeyDown) {
            // The key that made the input method commit or drop its text is not typed again.
            if (m_IsCompositionActive && engine::InputMethod::compositionString().empty() &&
                ev.character == 0 && !ev.modifiers.any())
                continue;
            // Editing ends without touching the event system's selection, so the field stays
            // selected and a later submit event can start a new edit.
            if (KeyPressed(ev) == EditState::Finish) {
                if (!m_WasCanceled)
                    SendOnSubmit();
                DeactivateInputField();
                continue;
            }
            UpdateLabel();
        } else if (ev.command == "SelectAll") {
            SelectAll();
        }
    }
    if (consumed)
        UpdateLabel();
}

// --- what a user's typing does

std::string ZAVInputField::TypeText(std::string typed) {
    // An empty result means the text was typed; otherwise the result says why it was not.
    if (m_ReadOnly)
        return "it is read-only";
    // The click before this asked for focus; the keyboard is up before anyone types on it.
    if (m_ShouldActivateNextUpdate) {
        if (!m_AllowInput)
            ActivateInputFieldInternal();
        m_ShouldActivateNextUpdate = false;
    }
    if (!m_AllowInput)
        return "it does not take focus";
    if (InPlaceEditing()) {
        // Through the input method: composed first, then committed; what was there is replaced.
        engine::InputMethod::SetCompositionString(typed);
        UpdateLabel();
        // Cleared before the keys are processed, since a pending composition is counted into the
        // caret indexes.
        engine::InputMethod::SetCompositionString({});
        std::vector<engine::KeyEvent> events{
            engine::KeyEvent::Key(engine::KeyCode::A, {false, true, false, false})};
        for (char32_t c : DecodeUtf8(typed))
            events.push_back(engine::KeyEvent::Character(c));
        // Return would add a line here instead of finishing, so such a field is deselected
        // afterwards. For other line types, typing "ab" queues the select-all key, a, b and
        // Return.
        bool newlines = m_LineType == LineType::MultiLineNewline;
        if (!newlines)
            events.push_back(engine::KeyEvent::Key(engine::KeyCode::Return));
        ProcessKeyEvents(events);
        if (newlines && m_AllowInput)
            DeselectThroughEventSystem();
        return {};
    }
    if (!m_Keyboard)
        return "no keyboard opens for it here (its form gives it no keyboard handler)";
    auto keyboard = m_Keyboard;
    keyboard->UserSetText(std::move(typed));
    // The first sync takes the text through validation while the keyboard is still visible; the
    // one after UserDone submits and ends the edit. A newline can end it in the first, hence the
    // check before the second.
    SyncKeyboard();
    keyboard->UserDone();
    if (m_AllowInput && m_Keyboard == keyboard)
        SyncKeyboard();
    return {};
}

// --- pointer

bool ZAVInputField::MayDrag(const engine::PointerEvent& e) const {
    // The pointer may move the caret only in place or with the native input hidden; otherwise the
    // keyboard's own input field has the caret.
    return isActiveAndEnabled() && IsInteractable() && e.button == engine::PointerButton::Left &&
           m_TextComponent && (InPlaceEditing() || m_HideMobileInput);
}

// One display here: a pointer's position is always on the display of its press.
bool ZAVInputField::PointerPosition(const engine::PointerEvent& e, engine::Vec2& position) const {
    position = e.position;
    return true;
}

engine::Vec2 ZAVInputField::ScreenToLocal(engine::Vec2 screen) const {
    auto* rt = m_TextComponent ? engine::RectTransform::Of(m_TextComponent->sceneObject()) : nullptr;
    return rt ? rt->ScreenToLocal(screen) : screen;
}

void ZAVInputField::OnPointerDown(const engine::PointerEvent& e) {
    if (!MayDrag(e))
        return;
    if (e.eventSystem)
        e.eventSystem->SetSelected(sceneObject());
    Selectable::OnPointerDown(e);
    // With no active keyboard this press only starts input; the caret is not placed under the
    // pointer.
    if (!InPlaceEditing() && !(m_Keyboard && m_Keyboard->active())) {
        HandleSelection();
        return;
    }
    engine::Vec2 position;
    if (!PointerPosition(e, position))
        return;
    // The label holds only the visible window, so a hit is relative to its start: a window from 10
    // and a hit at 3 give index 13.
    int index = ClampIndex(CharacterIndexAt(ScreenToLocal(position)) + m_DrawStart);
    m_CaretPosition = m_CaretSelectPosition = index;
    UpdateLabel();
    e.Use();
}

void ZAVInputField::OnBeginDrag(const engine::PointerEvent& e) {
    if (MayDrag(e))
        m_UpdateDrag = true;
}

void ZAVInputField::OnEndDrag(const engine::PointerEvent& e) {
    if (MayDrag(e))
        m_UpdateDrag = false;
}

void ZAVInputField::OnDrag(const engine::PointerEvent& e) {
    if (!MayDrag(e))
        return;
    engine::Vec2 position;
    if (!PointerPosition(e, position))
        return;
    m_DragPosition = position;
    // Only the selection end follows the pointer; the caret index stays where the press put it and
    // anchors the selection.
    m_CaretSelectPosition = ClampIndex(CharacterIndexAt(ScreenToLocal(position)) + m_DrawStart);
    MarkGeometryDirty();
    auto* rt = engine::RectTransform::Of(m_TextComponent->sceneObject());
    m_DragPositionOutOfBounds = rt && !rt->ContainsScreenPoint(position);
    // One repeater runs at a time. It rereads m_DragPosition on each pass, so further drag events
    // steer it without starting another.
    if (m_DragPositionOutOfBounds && !m_DragCoroutine.IsRunning())
        m_DragCoroutine = StartCoroutine(DragRepeater());
    e.Use();
}

engine::Coroutine ZAVInputField::DragRepeater() {
    // Scrolling goes on while the pointer rests outside the label, where no drag events arrive,
    // and stops when it comes back in or the drag ends.
    while (m_UpdateDrag && m_DragPositionOutOfBounds && m_TextComponent) {
        auto* rt = engine::RectTransform::Of(m_TextComponent->sceneObject());
        if (!rt)
            break;
        engine::Vec2 local = ScreenToLocal(m_DragPosition);
        engine::Rect r = rt->rect();
        if (multiLine()) {
            // The y axis points up, so a pointer above the top edge moves the selection end up a
            // line.
            if (local.y > r.yMax())
                MoveUp(true, true);
            else if (local.y < r.y)
                MoveDown(true, true);
        } else {
            if (local.x < r.x)
                MoveLeft(true, false);
            else if (local.x > r.xMax())
                MoveRight(true, false);
        }
        UpdateLabel();
        // About 10 lines or 20 characters a second, in real time, so changes of game speed do not
        // affect it.
        co_await engine::RealSeconds(multiLine() ? kVScrollSpeed : kHScrollSpeed);
    }
    m_DragCoroutine = {};
}

// --- lifecycle

void ZAVInputField::OnEnable() {
    Selectable::OnEnable();
    IsQuestDevice();
    // The window starts as the whole text; UpdateLabel then narrows it to what fits.
    m_DrawStart = 0;
    m_DrawEnd = length();
    UpdateLabel();
}

void ZAVInputField::OnDisable() {
    m_BlinkCoroutine = {};
    DeactivateInputField();
    // Comes after deactivation, which refreshes the label and marks the geometry dirty.
    ClearGeometry();
    Selectable::OnDisable();
}

void ZAVInputField::OnDestroy() {
    // The caret is a scene object of its own, so it is destroyed explicitly; a field that never
    // made one has nothing to remove.
    if (m_CaretObject)
        engine::Destroy(m_CaretObject.get());
}

} // namespace vr
