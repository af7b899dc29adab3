/*
 * Drops the cached pictures of a head photo, then pushes the user's current one into the views
 * that already exist. The session's user must hold the new address before the call, since only the
 * old one is passed in. The playing work is changed in place before its views are redrawn, and the
 * person page comes last.
 */
#include "community/avatar/HeadPhotoRefresh.h"

#include "community/person/ZAVPersonPageController.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/menus/MainPagePanels.h"
#include "player/menus/ZAVMainMenuPanelController.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "widgets/images/ImageLoaderManager.h"
#include "widgets/images/NetTexture.h"
#include "widgets/images/ZAVCommonImageUnit.h"

namespace vr {

void HeadPhotoRefresh::Forget(const std::string& url) {
    if (url.empty())
        return;
    NetTexture::Forget(url);
    // Head images are also loaded from addresses derived for a size, so those go too, or a scaled
    // view could keep the old picture.
    for (auto size : {ZAVCommonImageUnit::ImageSizeEnum::SMALL, ZAVCommonImageUnit::ImageSizeEnum::MID,
                      ZAVCommonImageUnit::ImageSizeEnum::BIG})
        NetTexture::Forget(ZAVCommonImageUnit::GetHeadImageUrl(url, size));
    if (auto* loader = ImageLoaderManager::Instance())
        loader->Forget(url);
}

void HeadPhotoRefresh::Changed(const std::string& previous) {
    Forget(previous);
    const User& me = ZAVUserSessionManager::CurUser();
    Forget(me.headPhoto);
    // The menus show the playing work's author: the user's own work shows the new head at once.
    if (auto* menu = ZAVMainMenuPanelController::Loaded()) {
        const auto& work = menu->CurrentWork();
        if (work && !me.userId.empty() && work->author.userId == me.userId) {
            work->author.headPhoto = me.headPhoto;
            menu->UpdateViewWithWorkInfo();
            if (auto* follow = engine::SceneObject::FindObjectOfType<ZAVFollowPanelScripts>())
                if (follow->currentWork == work)
                    follow->RefreshView(work);
        }
    }
    auto* ui = UIManager::GetInstance();
    auto* page = ui ? dynamic_cast<ZAVPersonPageController*>(
                          ui->GetBaseUIFormWithName(PanelName::ZAV_PERSON_PAGE_PANEL))
                    : nullptr;
    // A page that is loaded but hidden is left alone, as is one without its info controller.
    if (!page || !page->sceneObject()->activeInHierarchy() || !page->PersonPageInfoController)
        return;
    auto& header = *page->PersonPageInfoController;
    if (ZAVUserSessionManager::IsMySelf(header.UserId))
        header.RefreshView();
}

} // namespace vr
