/*
 * Lists the phone's album entries with a toggle on each row and hands the ticked ones to the
 * opener. Display empties the selection and asks for the album again; the answer fills m_album,
 * from which SetItem fills each row. The toggles change selectlist, and the Upload button shows
 * while that list holds something. UploadFiles passes the selection on and then closes the form.
 * Awake has to run before Display, because it sets group.
 */
#include "create/cloud/ZAVCloudResSelectPanel.h"

#include "create/cloud/CloudFormats.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Toggle.h"
#include "player/lists/VidroVideoItemInfo.h"
#include "shell/services/Util.h"
#include "widgets/IGroup.h"
#include "widgets/ItemListHelper.h"
#include "widgets/images/NetTexture.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(ZAVCloudResSelectPanel)

void ZAVCloudResSelectPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
    group = IGroup::Get(sceneObject());
    group->SetButtonClick(
        "Close", [this] { CloseUiFormWithModel(false); }, true);
    group->SetButtonClick(
        "Upload", [this] { UploadFiles(); }, true);
}

void ZAVCloudResSelectPanel::Display() {
    BaseUIForm::Display();
    group->SetItemActive("Upload", false);
    group->SetTextProText("Title", CloudFormats::Text("ZAVCloud_Res_Select_Title_0"));
    selectlist.clear();
    // The answer compares this number with m_showing, so an album asked for by an earlier showing
    // cannot replace the list of the current one.
    int showing = ++m_showing;
    Util::GetLocalAlbumDatas(
        {this,
         [this, showing](const std::optional<Util::AlbumItems>& items) {
             if (showing != m_showing)
                 return;
             auto* list = ItemListHelper::Get(group->Get("Content"));
             m_album = items ? *items : Items{};
             if (!list)
                 return;
             if (m_album.empty()) {
                 list->Clear();
                 return;
             }
             list->StartCreate(static_cast<int>(m_album.size()),
                               {this, [this](engine::SceneObject* row, int index) { SetItem(row, index); }},
                               {});
         }},
        true);
}

void ZAVCloudResSelectPanel::SetItem(engine::SceneObject* row, int index) {
    if (!row || index < 0 || index >= static_cast<int>(m_album.size()))
        return;
    std::shared_ptr<VidroVideoItemInfo> entry = m_album[static_cast<size_t>(index)];
    row->SetName("Item" + std::to_string(index));
    IGroup* g = IGroup::Get(row);
    bool video = entry->mediaItem && entry->mediaItem->LocalAlbumMediaType == MediaItem::kVideo;
    NetTexture::LoadCover(entry->path, g->Get<engine::RawImage>("Cover"), video);
    bool photo = entry->mediaItem && entry->mediaItem->LocalAlbumMediaType == MediaItem::kPhoto;
    // An entry without a mediaItem is not known to be a photo, so it gets the video mark and a
    // duration, although its cover is loaded with the video flag off.
    g->SetItemActive("Video", !photo);
    if (!photo)
        g->SetTextProText("Time", CloudFormats::Duration(CloudFormats::RoundedSeconds(entry->duration)));
    auto* sel = g->Get<engine::Toggle>("Sel");
    if (sel) {
        // The old listener goes first and the state is set without notifying, so filling a row
        // again neither runs a listener bound to another entry nor changes selectlist.
        sel->onValueChanged.Clear();
        sel->SetIsOnWithoutNotify(std::find(selectlist.begin(), selectlist.end(), entry) != selectlist.end());
        sel->onValueChanged.Add(this, [this, entry](bool on) {
            // Erasing before adding keeps an entry in the list at most once and the list in
            // picking order: tick A, tick B, then untick and tick A again, and it holds B, A.
            std::erase(selectlist, entry);
            if (on)
                selectlist.push_back(entry);
            group->SetItemActive("Upload", !selectlist.empty());
        });
    }
    // A tap on the row only flips the toggle; the listener above does the selecting, so both ways
    // of picking share one path.
    engine::Ref<engine::Toggle> toggle(sel);
    g->SetButtonClick(
        "",
        [toggle] {
            if (toggle)
                toggle->SetIsOn(!toggle->isOn());
        },
        true);
}

void ZAVCloudResSelectPanel::UploadFiles() {
    Items picked = selectlist;
    if (onSureUpload)
        onSureUpload(picked);
    CloseUiFormWithModel(false);
}

} // namespace vr
