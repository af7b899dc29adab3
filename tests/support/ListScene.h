// A scrolled list built in code: a masked view with a scroll view, and a content rectangle anchored
// at the view's first edge (top, or left for a horizontal list) whose layout stacks the rows and
// whose size follows them.
#pragma once

#include "support/UiScene.h"

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine::testing {

struct ListScene {
    SceneObject* view{nullptr};
    SceneObject* content{nullptr};
    ScrollRect* scroll{nullptr};
    RectTransform* contentRect() const { return RectTransform::Of(content); }
};

// Rows keep their own length along the list unless controlLength, which sizes them by their layout
// sources (a wrapped text's height, say).
inline ListScene MakeList(SceneObject* parent, Rect viewRect, bool horizontal, float spacing = 0,
                          bool controlLength = false) {
    ListScene s;
    s.view = MakeImage("View", parent, viewRect);
    s.view->AddComponent<Mask>();
    s.content = SceneObject::Create("Content", s.view);
    auto* rt = s.content->AddComponent<RectTransform>();
    auto* fitter = s.content->AddComponent<ContentSizeFitter>();
    LinearLayoutGroup* layout = nullptr;
    if (horizontal) {
        rt->SetAnchors({0, 0}, {0, 1});
        rt->SetPivot({0, 0.5f});
        layout = s.content->AddComponent<HorizontalLayoutGroup>();
        layout->childControlWidth = controlLength;
        layout->childForceExpandWidth = false;
        fitter->horizontalFit = FitMode::PreferredSize;
    } else {
        rt->SetAnchors({0, 1}, {1, 1});
        rt->SetPivot({0.5f, 1});
        layout = s.content->AddComponent<VerticalLayoutGroup>();
        layout->childControlHeight = controlLength;
        layout->childForceExpandHeight = false;
        fitter->verticalFit = FitMode::PreferredSize;
    }
    layout->spacing = spacing;
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    s.scroll = s.view->AddComponent<ScrollRect>();
    s.scroll->content = rt;
    s.scroll->horizontal = horizontal;
    s.scroll->vertical = !horizontal;
    return s;
}

} // namespace engine::testing
