/*
 * Turns a flat list of fraction pairs into child images stretched between anchors. Children are
 * matched to segments by index, so a child of the bar's object is treated as a segment.
 */
#include "player/menus/SegmentsBufferedView.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace vr {

ENGINE_COMPONENT(SegmentsBufferedView)

void SegmentsBufferedView::SetSegments(const std::vector<float>& fractions) {
    // An unchanged list costs no layout work.
    if (fractions == m_segments)
        return;
    m_segments = fractions;
    engine::SceneObject* self = sceneObject();
    // A trailing value without a partner is dropped: five values give two segments.
    size_t count = fractions.size() / 2;
    // One child image per segment, kept for reuse; the ones not needed now are hidden.
    for (size_t i = 0; i < count || i < self->children().size(); ++i) {
        engine::SceneObject* child = i < self->children().size() ? self->children()[i].get() : nullptr;
        if (!child && i < count) {
            child = engine::SceneObject::Create("Segment" + std::to_string(i), self);
            child->AddComponent<engine::RectTransform>();
            auto* image = child->AddComponent<engine::Image>();
            // The colour is applied at creation only; reused children keep theirs.
            image->color = color;
            image->raycastTarget = false;
        }
        if (!child)
            break;
        child->SetActive(i < count);
        if (i >= count)
            continue;
        auto* rt = engine::RectTransform::Of(child);
        // Anchors carry the range, so with zero size and offset a pair (0.25, 0.5) fills the
        // second quarter and follows the bar when it is resized.
        rt->SetAnchors({fractions[2 * i], 0}, {fractions[2 * i + 1], 1});
        rt->SetSizeDelta({0, 0});
        rt->SetAnchoredPosition({0, 0});
    }
}

} // namespace vr
