// Small UI scenes built in code: an overlay canvas over the 1920x1080 test screen and rectangles
// placed by their screen rectangle (bottom-left origin).
#pragma once

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>

namespace engine::testing {

inline EventSystem* MakeEventSystem() {
    return SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
}

inline SceneObject* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
    auto* o = SceneObject::Create(name);
    o->AddComponent<RectTransform>();
    o->AddComponent<Canvas>()->sortingOrder = order;
    o->GetComponent<Canvas>()->FitToScreen();
    return o;
}

// A rectangle anchored to its parent's bottom-left corner.
inline SceneObject* MakeRect(const std::string& name, SceneObject* parent, Rect r) {
    auto* o = SceneObject::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({r.width, r.height});
    rt->SetAnchoredPosition({r.x, r.y});
    return o;
}

inline SceneObject* MakeImage(const std::string& name, SceneObject* parent, Rect r) {
    auto* o = MakeRect(name, parent, r);
    o->AddComponent<Image>();
    return o;
}

inline Text* MakeText(const std::string& name, SceneObject* parent, Rect r, const std::string& text) {
    auto* t = MakeRect(name, parent, r)->AddComponent<Text>();
    t->SetText(text);
    return t;
}

} // namespace engine::testing
