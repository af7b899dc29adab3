// The local album grid: the phone's videos (and, on the own person page, photos) as tiles, newest first;
// it reloads on IS_REFRESH_ALBUM_DATA, reading the gallery again so that removed files drop out.
// Pages that show the album place this form's template inside themselves.
#pragma once

#include "create/UAlbumInfo.h"
#include "shell/forms/BaseUIForm.h"

#include <any>
#include <memory>
#include <vector>

namespace vr {

struct VidroVideoItemInfo;
class ZAVAlbumGridView;

class LocalAlbumController final : public BaseUIForm {
public:
    static constexpr const char* kItemTemplate = "LocalAlbum/ItemKitform1";

    void LoadAlbumData();

    bool IsPublishPanel{false};
    engine::Ref<ZAVAlbumGridView> GridView;
    engine::Ref<engine::SceneObject> CloseBtn;
    // Shown while the album has no entries.
    engine::Ref<engine::SceneObject> EmptyTip;
    std::vector<std::shared_ptr<VidroVideoItemInfo>> albumeDatas;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<LocalAlbumController>& b);

private:
    void OnRefresh(const std::any&);
    void Load(bool readAgain);
    void OnAlbum(const std::vector<UAlbumInfo>& entries);

    // Only the answer of the latest request is shown.
    unsigned m_request{0};
};

} // namespace vr
