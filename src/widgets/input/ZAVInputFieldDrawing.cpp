// What the field shows: the visible window of the text in its label, the caret or the selection
// highlight as quads on the caret object behind the label, and the caret's blinking.
#include "widgets/input/ZAVInputField.h"

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/InputMethod.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutOverride.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace vr {

using engine::DecodeUtf8;
using engine::EncodeUtf8;

namespace {
// Tolerance for rounding when widths or heights are summed: a run measuring 100.0005 still fits an
// extent of 100.
constexpr float kFitSlack = 1e-3f;

engine::RectTransform* RectOf(const engine::Component* c) {
    return c ? engine::RectTransform::Of(c->sceneObject()) : nullptr;
}

// Colours go to the screen as 8-bit channels.
engine::Color To8Bit(engine::Color c) {
    // Clamps first, then rounds to the nearest 1/255, so 0.5 becomes 128/255, about 0.502.
    auto q = [](float v) {
        return static_cast<float>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f)) / 255.0f;
    };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}
} // namespace

// Rebuilds the layout of the whole text only when it is marked dirty, and otherwise hands back the
// stored one. A password is laid out as one asterisk per character, so indices into the layout
// match indices into m_Chars. Without a label the stored layout is returned as it stands.
const InputFieldLayout& ZAVInputField::TextCache() const {
    if (m_TextCacheDirty && m_TextComponent) {
        std::u32string shown =
            m_InputType == InputType::Password ? std::u32string(m_Chars.size(), m_AsteriskChar) : m_Chars;
        m_InputTextCache = InputFieldLayout::Generate(shown, m_TextComponent->settings());
        m_TextCacheDirty = false;
    }
    return m_InputTextCache;
}

// Lays out only what the label holds, which is the visible window. Its indices therefore count
// from m_DrawStart, unlike those of TextCache, and callers holding a position in the whole text
// must subtract m_DrawStart first.
InputFieldLayout ZAVInputField::LabelLayout() const {
    if (!m_TextComponent)
        return {};
    return InputFieldLayout::Generate(DecodeUtf8(m_TextComponent->text()), m_TextComponent->settings());
}

void ZAVInputField::UpdateLabel() {
    // The flag blocks re-entry: a nested call made while the label is being changed returns here.
    // It is cleared on the last line, so an early return added in between would leave the label
    // frozen.
    if (!m_TextComponent || m_PreventFontCallback)
        return;
    m_PreventFontCallback = true;
    auto* es = engine::EventSystem::current();
    std::u32string composition;
    // The composition string belongs to the input method, not to a field, so it is read only while
    // this object is the selected one.
    if (es && es->currentSelected() == sceneObject())
        composition = DecodeUtf8(engine::InputMethod::compositionString());
    std::u32string full = m_Chars;
    m_IsCompositionActive = !composition.empty();
    // Uncommitted text is shown at the caret without entering m_Chars: "abcd" with the caret at 2
    // and composition "xy" is displayed as "abxycd". The clamp keeps a stale caret from inserting
    // out of range.
    if (m_IsCompositionActive)
        full.insert(static_cast<size_t>(std::clamp(m_CaretPosition, 0, length())), composition);
    std::u32string shown =
        m_InputType == InputType::Password ? std::u32string(full.size(), m_AsteriskChar) : full;
    // Tests the text including the composition, so the placeholder disappears with the first
    // uncommitted character.
    if (m_Placeholder)
        m_Placeholder->SetEnabled(full.empty());
    // A field that is not being edited drops its scroll position and starts again from the first
    // character; the fitting below then trims the end.
    if (!m_AllowInput) {
        m_DrawStart = 0;
        m_DrawEnd = length();
    }
    std::string labelText;
    if (!full.empty()) {
        InputFieldLayout layout = InputFieldLayout::Generate(shown, m_TextComponent->settings());
        engine::Vec2 extents = m_TextComponent->settings().extents;
        int n = layout.visibleCount();
        // The text may have become shorter since the last call, so the old start is brought into
        // range before it is used as an index.
        m_DrawStart = std::clamp(m_DrawStart, 0, n);
        if (multiLine())
            FitMultiLine(layout, caretSelectPositionInternal(), extents.y);
        else
            FitSingleLine(layout, caretSelectPositionInternal(), extents.x);
        // The window never cuts a character from its marks.
        m_DrawStart = IsClusterBoundary(full, m_DrawStart) ? m_DrawStart : NextBoundary(full, m_DrawStart);
        // The start has just moved forward to a boundary and may have passed the end; the max
        // keeps the substring length below from going negative.
        m_DrawEnd = std::max(m_DrawStart, SnapToBoundary(full, std::min(m_DrawEnd, n)));
        int cut = m_DrawEnd;
        // A wrapped last line is shown whole: its end index stops one short of its last character.
        if (multiLine() && cut < n && shown[static_cast<size_t>(cut)] != U'\n')
            cut = NextBoundary(full, cut);
        // Cuts from the masked string, so a password's characters never reach the label.
        labelText = EncodeUtf8(std::u32string_view(shown).substr(static_cast<size_t>(m_DrawStart),
                                                                 static_cast<size_t>(cut - m_DrawStart)));
        // Restarts the blink, so the caret stays lit right after a text change.
        SetCaretVisible();
        // With a composition active this layout contains characters that m_Chars lacks, so it must
        // not be kept as the cache of the real text.
        if (!m_IsCompositionActive) {
            m_InputTextCache = std::move(layout);
            m_TextCacheDirty = false;
        }
    }
    m_TextComponent->SetText(std::move(labelText));
    if (auto* rt = RectOf(m_TextComponent.get()))
        m_LabelSize = rt->size();
    MarkGeometryDirty();
    m_PreventFontCallback = false;
}

// Chooses the window [m_DrawStart, m_DrawEnd) that holds the caret, moving the old one as little
// as it can. With characters 10 wide, a width of 35, an old end of 3 and the caret at 6, it walks
// back over 5, 4 and 3 (sum 30), stops at 2 (40), and shows [3, 6).
void ZAVInputField::FitSingleLine(const InputFieldLayout& layout, int caret, float width) {
    const auto& chars = layout.chars();
    int n = layout.visibleCount();
    caret = std::clamp(caret, 0, n);
    m_DrawEnd = std::min(m_DrawEnd, n);
    float sum = 0;
    // The caret has passed the right edge, or sits on it in scrolled text. The window is then
    // filled leftwards from the caret, which also draws earlier characters back in as text is
    // deleted at the end.
    if (caret > m_DrawEnd || (caret == m_DrawEnd && m_DrawStart > 0)) {
        m_DrawEnd = caret;
        m_DrawStart = caret;
        for (int i = caret - 1; i >= 0; --i) {
            float w = chars[static_cast<size_t>(i)].width;
            if (sum + w > width + kFitSlack)
                break;
            sum += w;
            m_DrawStart = i;
        }
    } else {
        if (caret < m_DrawStart)
            m_DrawStart = caret;
        // Rewinds the end to the start with sum still 0, so the loop below measures the whole
        // window afresh.
        m_DrawEnd = m_DrawStart;
    }
    // Uses up the width that is left; sum already holds whatever the leftward walk took.
    while (m_DrawEnd < n) {
        float w = chars[static_cast<size_t>(m_DrawEnd)].width;
        if (sum + w > width + kFitSlack)
            break;
        sum += w;
        ++m_DrawEnd;
    }
}

// Line tops and bottoms grow downwards here: a span of lines fits while the bottom of its last line
// lies no more than the height below the top of its first.
void ZAVInputField::FitMultiLine(const InputFieldLayout& layout, int caret, float height) {
    // Works in whole lines. A caret below the window makes its line the last one shown; a caret
    // above makes its line the first; otherwise the start line stays and the end is measured
    // again.
    const auto& lines = layout.lines();
    int count = static_cast<int>(lines.size());
    auto bottom = [&](int l) { return lines[static_cast<size_t>(l)].bottom(l == count - 1); };
    auto top = [&](int l) { return lines[static_cast<size_t>(l)].top; };
    if (caret > m_DrawEnd) {
        int caretLine = layout.LineOf(caret);
        m_DrawEnd = layout.LineEnd(caretLine);
        float b = bottom(caretLine);
        int first = caretLine;
        while (first > 0 && b - top(first - 1) <= height + kFitSlack)
            --first;
        m_DrawStart = layout.LineStart(first);
        return;
    }
    if (caret < m_DrawStart)
        m_DrawStart = layout.LineStart(layout.LineOf(caret));
    int startLine = layout.LineOf(m_DrawStart);
    int endLine = startLine;
    float refTop = top(startLine);
    float b = bottom(endLine);
    while (endLine < count - 1) {
        // On a break, b keeps the bottom of the line that did not fit, and the loop after this one
        // relies on that.
        b = bottom(endLine + 1);
        if (b - refTop > height + kFitSlack)
            break;
        ++endLine;
    }
    m_DrawEnd = layout.LineEnd(endLine);
    while (startLine > 0 && b - top(startLine - 1) <= height + kFitSlack)
        --startLine;
    m_DrawStart = layout.LineStart(startLine);
}

// A point in the label's local space (y up) to the index of the character there in the label's text.
int ZAVInputField::CharacterIndexAt(engine::Vec2 local) const {
    auto* rt = RectOf(m_TextComponent.get());
    if (!rt)
        return 0;
    InputFieldLayout layout = LabelLayout();
    if (layout.empty())
        return 0;
    engine::Rect r = rt->rect();
    // Turns the point into distances from the rectangle's left and top edges, since line tops grow
    // downwards.
    float x = local.x - r.x, y = r.yMax() - local.y;
    const auto& lines = layout.lines();
    int count = static_cast<int>(lines.size());
    int line = 0;
    if (multiLine()) {
        line = count;
        for (int i = 0; i < count; ++i) {
            float t = lines[static_cast<size_t>(i)].top;
            if (y < t) {
                line = i;
                if (i > 0) {
                    float gapTop = lines[static_cast<size_t>(i - 1)].bottom(false);
                    // A point in the gap between two lines goes to the nearer one: with a bottom
                    // at 20 and the next top at 24, y = 21 picks the upper line and y = 23 the
                    // lower.
                    if (y < (gapTop + t) / 2)
                        line = i - 1;
                }
                break;
            }
            if (y < lines[static_cast<size_t>(i)].bottom(i == count - 1)) {
                line = i;
                break;
            }
        }
    }
    if (line < 0)
        return 0;
    if (line >= count)
        return layout.visibleCount();
    int end = layout.LineEnd(line);
    for (int i = layout.LineStart(line); i < end && i < layout.visibleCount(); ++i) {
        const auto& c = layout.chars()[static_cast<size_t>(i)];
        // True while the point is nearer the character's left edge than its right. For a character
        // at 10 with width 8, x = 13 returns it, and x = 15 moves on to the next index.
        if (x - c.x < c.x + c.width - x)
            return i;
    }
    return end;
}

// Both ends count as inside, because a caret may stand just after the last visible character.
bool ZAVInputField::IsSelectionVisible() const {
    auto in = [this](int i) { return i >= m_DrawStart && i <= m_DrawEnd; };
    return in(caretPositionInternal()) && in(caretSelectPositionInternal());
}

float ZAVInputField::preferredWidth() const {
    if (!m_TextComponent)
        return 0;
    auto st = m_TextComponent->settings();
    // The label's present size is taken out of the measurement, and rich text is turned off so
    // that typed markup is measured as ordinary characters.
    st.extents = {};
    st.richText = false;
    return engine::TextGenerator::PreferredWidth(text(), st);
}

float ZAVInputField::preferredHeight() const {
    if (!m_TextComponent)
        return 0;
    // Keeps the extents, unlike preferredWidth, since the height of wrapped text depends on the
    // width available.
    auto st = m_TextComponent->settings();
    st.richText = false;
    return engine::TextGenerator::PreferredHeight(text(), st);
}

// --- caret blinking

void ZAVInputField::SetCaretVisible() {
    if (!m_AllowInput)
        return;
    m_CaretVisible = true;
    // The blink phase counts from this moment, so each call gives a full lit half period. Unscaled
    // time keeps the rhythm independent of the game's time scale.
    m_BlinkStartTime = engine::Time::unscaledTime();
    SetCaretActive();
}

void ZAVInputField::SetCaretActive() {
    if (!m_AllowInput)
        return;
    if (m_CaretBlinkRate > 0) {
        // Allows one blink routine at a time; a running one picks up the new start time by itself.
        // A rate of zero or less means a steady caret.
        if (!m_BlinkCoroutine.IsRunning())
            m_BlinkCoroutine = StartCoroutine(CaretBlink());
    } else {
        m_CaretVisible = true;
    }
}

engine::Coroutine ZAVInputField::CaretBlink() {
    m_CaretVisible = true;
    co_await engine::NextFrame();
    while (m_AllowInput && m_CaretBlinkRate > 0) {
        double period = 1.0 / m_CaretBlinkRate;
        // Lit for the first half of each period. At a rate of 2 the period is 0.5 s, so 0.1 s
        // after the start the caret shows and at 0.3 s it is hidden.
        bool visible = std::fmod(engine::Time::unscaledTime() - m_BlinkStartTime, period) < period / 2;
        if (visible != m_CaretVisible) {
            m_CaretVisible = visible;
            // A selection is drawn as a highlight instead of a caret, so blinking then needs no
            // redraw.
            if (!hasSelection())
                MarkGeometryDirty();
        }
        co_await engine::NextFrame();
    }
    m_BlinkCoroutine = {};
}

// --- the caret object and its quads

void ZAVInputField::EnsureCaretObject() {
    if (m_CaretObject || !m_TextComponent)
        return;
    // The caret object is the label's sibling, so both share one parent space and AlignCaretObject
    // can copy the rectangle values directly.
    engine::SceneObject* labelParent = m_TextComponent->sceneObject()->parent();
    auto* caret = engine::SceneObject::Create(sceneObject()->name() + " Input Caret", labelParent);
    caret->SetLayer(sceneObject()->layer());
    caret->AddComponent<engine::RectTransform>();
    // Keeps a layout group on the shared parent from giving the caret object a place of its own.
    caret->AddComponent<engine::LayoutOverride>()->ignoreLayout = true;
    caret->transform().SetAsFirstSibling();
    m_CaretObject = caret;
    AlignCaretObject();
}

// Gives the caret object the label's rectangle, so quads computed in the label's space land on the
// text.
void ZAVInputField::AlignCaretObject() {
    if (!m_CaretObject || !m_TextComponent)
        return;
    auto* from = RectOf(m_TextComponent.get());
    auto* to = engine::RectTransform::Of(m_CaretObject.get());
    if (!from || !to)
        return;
    auto& ft = from->transform();
    auto& tt = to->transform();
    // Compares squared distance, so 1e-10 stands for a difference of 1e-5.
    auto far = [](engine::Vec3 a, engine::Vec3 b) { return engine::Vec3::Dot(a - b, a - b) >= 1e-10f; };
    auto far2 = [&](engine::Vec2 a, engine::Vec2 b) { return far({a.x, a.y, 0}, {b.x, b.y, 0}); };
    engine::Quat a = ft.localRotation(), b = tt.localRotation();
    // The absolute value matters because a quaternion and its negative describe the same rotation.
    bool turned = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) <= 0.999999f;
    // When nothing differs it stops here, which avoids a geometry rebuild on every call.
    if (!(far(ft.localPosition(), tt.localPosition()) || turned || far(ft.localScale(), tt.localScale()) ||
          far2(from->anchorMin(), to->anchorMin()) || far2(from->anchorMax(), to->anchorMax()) ||
          far2(from->anchoredPosition(), to->anchoredPosition()) ||
          far2(from->sizeDelta(), to->sizeDelta()) || far2(from->pivot(), to->pivot())))
        return;
    to->SetAnchors(from->anchorMin(), from->anchorMax());
    to->SetPivot(from->pivot());
    to->SetSizeDelta(from->sizeDelta());
    to->SetAnchoredPosition3D(from->anchoredPosition3D());
    tt.SetLocalRotation(ft.localRotation());
    tt.SetLocalScale(ft.localScale());
    MarkGeometryDirty();
}

void ZAVInputField::RebuildGeometry() {
    // Cleared before the work rather than after it, so the end of the rebuild cannot wipe out a
    // mark made on the way.
    m_GeometryDirty = false;
    m_Quads.clear();
    // Where the system keyboard shows the text itself, the field draws no caret.
    bool keyboardShowsText = engine::TouchKeyboard::isSupported() && !InPlaceEditing() &&
                             engine::Application::platform() != engine::PlatformProfile::Desktop &&
                             !m_HideMobileInput;
    if (!m_TextComponent || keyboardShowsText) {
        // With the list empty, this switches off quads left from an earlier rebuild.
        ShowQuads();
        return;
    }
    EnsureCaretObject();
    if (m_AllowInput) {
        InputFieldLayout layout = LabelLayout();
        if (caretPositionInternal() == caretSelectPositionInternal())
            CaretQuad(layout);
        else
            HighlightQuads(layout);
    }
    ShowQuads();
}

void ZAVInputField::CaretQuad(const InputFieldLayout& layout) {
    auto* rt = RectOf(m_TextComponent.get());
    if (!m_CaretVisible || !rt || layout.empty())
        return;
    engine::Rect r = rt->rect();
    // From a position in the whole text to one in the label's window; a caret before the window is
    // held at 0.
    int index = std::max(0, caretPositionInternal() - m_DrawStart);
    // Keeps the caret from being placed beyond the label's right edge after a full line.
    float x = std::min(layout.CursorX(index), r.width);
    const auto& line = layout.lines()[static_cast<size_t>(layout.LineOf(index))];
    // Layout tops run down while the rectangle's y runs up, and a quad starts at its lower edge:
    // yMax 50, top 0 and height 20 give y = 30.
    engine::Rect quad{r.x + x, r.yMax() - line.top - line.height, static_cast<float>(m_CaretWidth),
                      line.height};
    m_Quads.push_back({quad, To8Bit(caretColor())});
    // The input method's candidate window opens at the caret's foot.
    engine::Vec3 foot = rt->transform().TransformPoint({quad.x, quad.y, 0});
    engine::InputMethod::SetCompositionCursorPos(
        {foot.x, static_cast<float>(engine::Screen::height()) - foot.y});
}

// Produces one quad for each line the selection touches, closing a run at the line's end or at the
// last selected character.
void ZAVInputField::HighlightQuads(const InputFieldLayout& layout) {
    auto* rt = RectOf(m_TextComponent.get());
    if (!rt || layout.empty())
        return;
    engine::Rect r = rt->rect();
    int start = std::max(0, caretPositionInternal() - m_DrawStart);
    int end = std::max(0, caretSelectPositionInternal() - m_DrawStart);
    // The caret may lie on either side of the selection's other end, so the two are put in order.
    if (start > end)
        std::swap(start, end);
    int last = end - 1;
    int count = layout.characterCount();
    int line = layout.LineOf(start);
    int lineEnd = layout.LineEnd(line);
    int runStart = start;
    const auto& lines = layout.lines();
    for (int i = start; i <= last && i < count; ++i) {
        // For "ab\ncd" with characters 1 to 4 selected, the first run closes at the line break
        // (index 2) and the second at 4, giving two quads.
        if (i != last && i != lineEnd)
            continue;
        const auto& c = layout.chars()[static_cast<size_t>(i)];
        float left = layout.CursorX(runStart);
        float right = c.x + c.width;
        // A run that overshoots the label is cut at its right edge.
        if (right > r.width || right < 0)
            right = r.width;
        const auto& ln = lines[static_cast<size_t>(std::min(line, static_cast<int>(lines.size()) - 1))];
        m_Quads.push_back(
            {{r.x + left, r.yMax() - ln.top - ln.height, right - left, ln.height}, To8Bit(m_SelectionColor)});
        runStart = i + 1;
        ++line;
        lineEnd = layout.LineEnd(line);
    }
}

void ZAVInputField::ShowQuads() {
    if (!m_CaretObject)
        return;
    auto* parent = engine::RectTransform::Of(m_CaretObject.get());
    engine::Rect pr = parent ? parent->rect() : engine::Rect{};
    // Drops images that have been destroyed, so the loops below can use each entry without a test.
    std::erase_if(m_QuadImages, [](const engine::Ref<engine::Image>& i) { return !i; });
    while (m_QuadImages.size() < m_Quads.size()) {
        auto* o =
            engine::SceneObject::Create("Quad " + std::to_string(m_QuadImages.size()), m_CaretObject.get());
        auto* qrt = o->AddComponent<engine::RectTransform>();
        // Anchors and pivot sit at the parent's lower left corner, so positions are offsets from
        // there. That is why pr is subtracted below: a quad at x = -50 in a parent starting at
        // -100 goes to 50.
        qrt->SetAnchors({0, 0}, {0, 0});
        qrt->SetPivot({0, 0});
        auto* image = o->AddComponent<engine::Image>();
        // Lets pointer events pass through the quads to what lies under them.
        image->raycastTarget = false;
        m_QuadImages.emplace_back(image);
    }
    for (size_t i = 0; i < m_QuadImages.size(); ++i) {
        engine::Image* image = m_QuadImages[i].get();
        bool used = i < m_Quads.size();
        // Surplus images are switched off and kept for a later rebuild.
        image->sceneObject()->SetActive(used);
        if (!used)
            continue;
        const Quad& q = m_Quads[i];
        image->color = q.color;
        auto* qrt = engine::RectTransform::Of(image->sceneObject());
        qrt->SetSizeDelta({q.rect.width, q.rect.height});
        qrt->SetAnchoredPosition({q.rect.x - pr.x, q.rect.y - pr.y});
    }
}

void ZAVInputField::ClearGeometry() {
    m_Quads.clear();
    ShowQuads();
}

} // namespace vr
