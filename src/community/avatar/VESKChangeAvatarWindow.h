// The avatar change window of the headset: a grid of the phone's photos; a tapped photo opens the crop
// panel, and the window closes once the new head photo is set.
#pragma once

#include "engine/binding/InteractionRequest.h"
#include "engine/binding/ObservableObject.h"
#include "engine/binding/View.h"
#include "player/lists/VidroVideoItemInfo.h"
#include "shell/forms/BaseUIForm.h"
#include "widgets/RecyclingGridView.h"
#include "widgets/images/ZAVImageView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {

class VESKChangeAvatarViewModel final : public engine::ObservableObject,
                                        public std::enable_shared_from_this<VESKChangeAvatarViewModel> {
public:
    std::vector<VidroVideoItemInfo> AlbumDatas;
    engine::InteractionRequest<> RefreshRequest;
    engine::InteractionRequest<std::string> HeadPhotoUploadRequest;

    // The phone's photos (never its videos), newest first; nothing without a media centre.
    void LoadData();
    // Opens the crop panel on the photo at the index.
    void SelectImageData(int index);
    void CloseView();

private:
    int m_load{0};
};

// The form host of the window.
class VESKChangeAvatarPanel final : public BaseUIForm {
public:
    void Awake() override;

    static void Describe(engine::TypeBuilder<VESKChangeAvatarPanel>& b) { DescribeForm(b); }
};

class VESKChangeAvatarCell final : public engine::Component {
public:
    engine::Ref<ZAVImageView> ImageView;
    engine::Ref<engine::SceneObject> MaskLayer;
    engine::Ref<engine::SceneObject> BoardBg;
    engine::Ref<engine::SceneObject> ImageAreaBtn;
    int index{-1};
    std::function<void(int)> ClickItemAction;

    void Show(const VidroVideoItemInfo& item, int at);
    void OnClickItem();

    void Start() override;
    void OnEnable() override;

    static void Describe(engine::TypeBuilder<VESKChangeAvatarCell>& b) {
        b.Field("ImageView", &VESKChangeAvatarCell::ImageView)
            .Field("MaskLayer", &VESKChangeAvatarCell::MaskLayer)
            .Field("BoardBg", &VESKChangeAvatarCell::BoardBg)
            .Field("ImageAreaBtn", &VESKChangeAvatarCell::ImageAreaBtn);
    }
};

class VESKChangeAvatarWindow final : public engine::View {
public:
    static constexpr const char* kPath = "VESK/VESKCommon/VESKLocalAlbum/VESKChangeAvatarWindow";

    static void ShowChangeAvatarPanel(std::function<void(const std::string&)> uploadHandler);
    static void CloseChangeAvatarPanel();

    std::function<void(const std::string&)> HeadPhotoUploadAction;
    std::shared_ptr<VESKChangeAvatarViewModel> viewModel;

    void RefreshView();
    void UploadHeadPhoto(const std::string& url);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(engine::TypeBuilder<VESKChangeAvatarWindow>& b) { View::Describe(b); }

private:
    RecyclingGridView* Grid() const;
    engine::SceneObject* ProvideCell(RecyclingGridView& grid, int index);
    bool m_started{false};
};

} // namespace vr
