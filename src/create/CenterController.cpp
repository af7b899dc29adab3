/*
 * Serves the phone album and its covers from one object that outlives scene changes. Album
 * requests are answered from the kept entries when the photo flag matches, and otherwise go to the
 * gallery album model, whose answer replaces them. Covers work alike through the TextureCache on
 * the same object: look up by key, else start a read and store its result. Answers may arrive
 * after this component is gone, so callbacks that touch it hold an engine::Ref and check it first.
 * The permission request stands apart and counts its answers in its own shared state.
 */
#include "create/CenterController.h"

#include "community/person/ZAVPersonPgeAlbumModel.h"
#include "engine/app/SystemInfo.h"
#include "engine/core/LastInstance.h"
#include "engine/core/Log.h"
#include "platform/Services.h"
#include "shell/permissions/PermissionManager.h"
#include "widgets/images/GalleryCover.h"
#include "widgets/images/TextureCache.h"
#include "widgets/images/YQURLExtension.h"

#include <array>

namespace vr {

ENGINE_COMPONENT(CenterController)

namespace {

// Systems that still read the gallery under the storage write permission (Android 8 to 12).
bool UsesStoragePermission(const std::string& system) {
    // Matched anywhere in the system text, so either the API level or the release name is enough:
    // "Android OS 8.0.0 / API-26" matches by its name although API-26 is not listed, while
    // "Android OS 13 / API-33" matches nothing.
    static const std::array<const char*, 11> marks{
        "API-27",       "API-28",       "API-29",        "API-30",        "API-31",       "API-32",
        "Android OS 8", "Android OS 9", "Android OS 10", "Android OS 11", "Android OS 12"};
    for (const char* mark : marks)
        if (system.find(mark) != std::string::npos)
            return true;
    return false;
}

} // namespace

CenterController* CenterController::Instance() {
    return engine::KeptOrFound<CenterController>();
}

void CenterController::Awake() {
    engine::LastInstance<CenterController>() = this;
    engine::DontDestroyOnLoad(sceneObject());
    // LoadImageWithUrl looks the cache up on this object, so one is added unless the object
    // already has it.
    if (!GetComponent<TextureCache>())
        sceneObject()->AddComponent<TextureCache>();
}

void CenterController::GetLocalAlbumDatas(AlbumSuccess success, AlbumFailure failure, bool isGetPhoto) {
    // An empty kept list counts as not read yet, so an empty gallery is read again on each
    // request.
    if (!albumInfos.empty() && m_albumWithPhotos == isGetPhoto && success.IsAlive()) {
        success(albumInfos);
        return;
    }
    engine::Ref<CenterController> self(this);
    ZAVPersonPgeAlbumModel::GetAllAlbumModels(
        [self, success, isGetPhoto](const std::vector<UAlbumInfo>& entries) {
            if (self) {
                self->albumInfos = entries;
                // Kept together with the entries, because a list read with photos must not answer
                // a request without them.
                self->m_albumWithPhotos = isGetPhoto;
            }
            if (success.IsAlive())
                success(entries);
        },
        [failure](const std::string&) {
            if (failure.IsAlive())
                failure();
        },
        isGetPhoto);
}

void CenterController::GetPhotos(AlbumSuccess success, AlbumFailure failure) {
    ZAVPersonPgeAlbumModel::GetAllAlbumModels(
        [success](const std::vector<UAlbumInfo>& entries) {
            if (success.IsAlive())
                success(entries);
        },
        [failure](const std::string&) {
            if (failure.IsAlive())
                failure();
        },
        true);
}

void CenterController::ForgetAlbum() {
    albumInfos.clear();
}

void CenterController::LoadImageWithUrl(const std::string& path, int mediaKind, CoverLoaded success,
                                        int imageSize, const std::string& suffix) {
    std::string key = YQURLExtension::GetVideoCacheUrl(path, mediaKind, suffix);
    auto* cache = GetComponent<TextureCache>();
    if (cache && cache->IsHaveTextureInCache(key))
        if (auto cached = cache->GetTexture(key)) {
            if (success)
                success(cached);
            return;
        }
    auto task = StartCoverRead(path, mediaKind != YQURLExtension::kPhoto, imageSize, true);
    engine::Ref<CenterController> self(this);
    StartCoroutine(AwaitCover(task, [self, key, path, success](const platform::GalleryTask& done) {
        if (done.IsFaulted()) {
            engine::Log::Error("[CenterController]: no cover for " + path + ": " + done.error());
            return;
        }
        // The cover is cached only while this component lives and when the read gave a texture;
        // success is called either way, so a handler must be ready for null.
        if (self && done.result())
            if (auto* cache = self->GetComponent<TextureCache>())
                cache->AddTexture(key, done.result());
        if (success)
            success(done.result());
    }));
}

void CenterController::CheckPermission(std::function<void(bool granted)> complete) {
    auto& permissions = platform::Services::permissions();
    std::vector<std::string> asked;
    if (UsesStoragePermission(engine::SystemInfo::operatingSystem())) {
        if (permissions.Has("android.permission.WRITE_EXTERNAL_STORAGE")) {
            complete(true);
            return;
        }
        asked = {"android.permission.WRITE_EXTERNAL_STORAGE"};
    } else {
        if (permissions.Has("android.permission.READ_MEDIA_VIDEO")) {
            complete(true);
            return;
        }
        asked = {"android.permission.READ_MEDIA_IMAGES", "android.permission.READ_MEDIA_VIDEO"};
    }
    // The system answers each permission on its own; the caller hears once, when all have answered.
    struct Pending {
        size_t left;
        bool granted{true};
        std::function<void(bool)> complete;
    };
    // Shared by the three callbacks below, so each answer lowers the same count. With two
    // permissions, a grant and then a denial take left from 2 to 1 to 0, and complete gets false.
    auto pending = std::make_shared<Pending>(Pending{asked.size(), true, std::move(complete)});
    auto answer = [pending](bool granted) {
        // Answers beyond the count are ignored, which holds complete to one run and keeps the
        // unsigned left from wrapping below zero.
        if (pending->left == 0)
            return;
        pending->granted = pending->granted && granted;
        if (--pending->left == 0)
            pending->complete(pending->granted);
    };
    auto callbacks = std::make_shared<platform::PermissionCallbacks>();
    callbacks->granted.Add([answer](const std::string&) { answer(true); });
    callbacks->denied.Add([answer](const std::string&) { answer(false); });
    callbacks->deniedForGood.Add([answer](const std::string&) { answer(false); });
    PermissionManager::RequestPermissions(asked, callbacks, "ExternalStorage");
}

} // namespace vr
