/*
 * Loads the templates of the shared pop-ups and loading views in the real main scene and checks
 * that each one carries the form class its callers expect. A table pairs each path with a type
 * test; the forms are only created, never shown, and two of them are then fetched from the
 * manager's cache for a closer look at their contents.
 */
#include "engine/core/Scene.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "support/World.h"
#include "widgets/images/LoadPanel.h"
#include "widgets/images/LoadingSpinners.h"
#include "widgets/popups/NetWaitPanel.h"
#include "widgets/popups/ZAVCommentAlertController.h"
#include "widgets/popups/ZAVCommonTipView.h"
#include "widgets/popups/ZAVCommonToastPanel.h"
#include "widgets/popups/ZAVCommonToastView.h"
#include "widgets/popups/ZAVLoadVideoErrorView.h"
#include "widgets/popups/ZAVLoadingTipPop.h"
#include "widgets/popups/ZAVLoadingView.h"
#include "widgets/popups/ZAVToastPanel.h"
#include "widgets/popups/ZAVToastViewPanel.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A derived class passes too, so the test with BaseUIForm accepts any form that loaded at all.
template <typename T> bool Is(vr::BaseUIForm* f) {
    return dynamic_cast<T*>(f) != nullptr;
}

TEST(FormTemplates, EveryFormPathInUseLoadsAsItsFormInTheMainScene) {
    engine::testing::World world;
    engine::SceneManager::LoadScene("MobShortVideo");
    world.RunFrames(1);
    using vr::PanelName;
    const std::pair<const char*, std::function<bool(vr::BaseUIForm*)>> forms[] = {
        {PanelName::ZAV_TOAST_PANEL, Is<vr::ZAVToastPanel>},
        {PanelName::ZAV_COMMON_TIP_VIEW, Is<vr::ZAVCommonTipView>},
        {PanelName::ZAV_COMMON_TOAST_VIEW, Is<vr::ZAVCommonToastView>},
        {PanelName::ZAV_LOAD_VIEW, Is<vr::ZAVLoadVideoErrorView>},
        {PanelName::ZAV_COMMENT_TOAST, Is<vr::ZAVCommonToastPanel>},
        {PanelName::ZAV_LOADING_TIP_POP, Is<vr::ZAVLoadingTipPop>},
        {PanelName::ZAV_TOAST_VIEW, Is<vr::ZAVToastViewPanel>},
        {PanelName::ZAV_PERSON_COMMENT_ALERT_PANEL, Is<vr::ZAVCommentAlertController>},
        {PanelName::ZAV_LOADING_VIEW, Is<vr::ZAVLoadingView>},
        {vr::NetWaitPanel::ResourcePath, Is<vr::NetWaitPanel>},
        {PanelName::REQUEST_FAILURE_POP, Is<vr::BaseUIForm>},
        {vr::LoadPanel::Path, Is<vr::LoadPanel>},
    };
    for (auto& [path, isIt] : forms) {
        vr::BaseUIForm* form = vr::UIManager::GetInstance()->CreateUiForm(path);
        // The world's log is added to the failure text because the manager reports there why a
        // form could not be loaded.
        ASSERT_TRUE(form) << path << "\n" << world.log().Text();
        EXPECT_TRUE(isIt(form)) << path;
    }
    // The table checks this form only as a plain BaseUIForm, so the button it has to contain is
    // looked up here.
    vr::BaseUIForm* retry =
        vr::UIManager::GetInstance()->GetBaseUIFormWithName(PanelName::REQUEST_FAILURE_POP);
    EXPECT_TRUE(retry->sceneObject()->FindDescendant("ReButton"));
    auto* spinner = vr::UIManager::GetInstance()
                        ->GetBaseUIFormWithName(vr::LoadPanel::Path)
                        ->GetComponent<vr::LoadingAnimation>();
    ASSERT_TRUE(spinner);
    // The image is a reference held by the spinner; checking it shows that the template connects
    // it and does not merely contain the component.
    EXPECT_TRUE(spinner->LoadImage);
}

} // namespace
