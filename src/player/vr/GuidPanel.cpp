/*
 * Start shows the page at currentIndex and hooks the button; each press then hides the open page
 * and shows the next, until the index passes the last allowed page and the guide's own object is
 * switched off.
 */
#include "player/vr/GuidPanel.h"

#include "engine/core/SceneObject.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(GuidPanel)

namespace {
constexpr int kLastPage = 3;
}

void GuidPanel::Describe(engine::TypeBuilder<GuidPanel>& b) {
    b.Field("guidPanels", &GuidPanel::guidPanels)
        .Field("nextBtn", &GuidPanel::nextBtn)
        .Field("pageText", &GuidPanel::pageText);
}

void GuidPanel::Start() {
    if (nextBtn)
        nextBtn->onClick.Add(this, [this] { OnNext(); });
    ShowPage();
}

void GuidPanel::ShowPage() {
    // An index outside the list, or an empty list, leaves currentPanel and the text as they were.
    if (currentIndex < 0 || size_t(currentIndex) >= guidPanels.size())
        return;
    currentPanel = guidPanels[size_t(currentIndex)];
    if (currentPanel)
        currentPanel->SetActive(true);
    if (pageText)
        pageText->SetText(std::to_string(currentIndex + 1) + "/" + std::to_string(guidPanels.size()));
}

void GuidPanel::OnNext() {
    if (currentPanel)
        currentPanel->SetActive(false);
    ++currentIndex;
    // a guide of fewer than four pages ends after its last one instead of looking past the list
    int last = std::min<int>(kLastPage, int(guidPanels.size()) - 1);
    // With two pages last is 1, so the second press closes the guide; with none it is -1 and the
    // first press does.
    if (currentIndex > last) {
        sceneObject()->SetActive(false);
        return;
    }
    ShowPage();
}

} // namespace vr
