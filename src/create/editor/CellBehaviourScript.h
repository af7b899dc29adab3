// One song of the music form: its name, artist and length, its cover, the star that collects it, and
// the tap that downloads the song's file and chooses it for the work being edited.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "net/records/WorkAnswerRecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Button;
class Texture2D;
} // namespace engine

namespace vr {

class CellBehaviourScript final : public engine::Component {
public:
    // Shows the song; the cover is loaded anew.
    void Fill(const SongListItemInfo& song, const std::shared_ptr<engine::Texture2D>& defaultCover);
    void LoadImage();
    void CollectOrCancel();
    void Download();
    void ShowStar(bool collected);

    // "artist mm:ss", minutes and seconds of the length, hours not shown.
    static std::string Tip(const SongListItemInfo& song);
    // The file a song's address is saved under in the data folder: named by a hash of the whole address,
    // so two addresses that end alike never share a file; the extension of the address's last part is
    // kept when it is a plain one.
    static std::string FileNameFor(const std::string& url);

    std::optional<SongListItemInfo> m_Info;
    std::int32_t imageLoadCount{0};
    engine::Ref<engine::Button> m_CollectBtn;
    engine::Ref<engine::Button> m_CollectImageBtn;
    std::shared_ptr<engine::Texture2D> m_NeedCollectStar, m_CollectedStar;
    engine::Ref<engine::SceneObject> LoadPanel;
    // Told after a collect or take-back answer, so the list keeps the song's state.
    std::function<void(const std::string& songId, int isCollect)> collectChanged;

    void Awake() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<CellBehaviourScript>& b);

private:
    bool m_wired{false};
    bool m_downloading{false};
};

} // namespace vr
