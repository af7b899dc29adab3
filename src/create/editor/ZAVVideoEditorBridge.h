// Opens the video editor for one local file on a play list of its own, and closes it again, back to the
// list that played before (past the album list when the editor was opened from album playback).
#pragma once

#include "engine/core/ComponentRegistry.h"

#include <cstdint>
#include <string>

namespace vr {

class EditControllerPanel;
class ZAVVideoEditorPlayer;

class ZAVVideoEditorBridge final : public engine::Component {
public:
    static inline engine::Ref<ZAVVideoEditorBridge> instance;
    static constexpr double kFormDelay = 0.1;

    // VideoPath is a plain file path; a "file://" in front of it is dropped once.
    void OpenEditor(const std::string& VideoPath, bool isAlbumPlayingOpen, std::int32_t type);
    void OpenEditorDataReset();
    void DefaultOpenModeSelectPanle();
    void CloseEditor();
    void FirstFrameReady();
    void UnloadAsset() {}

    engine::Ref<ZAVVideoEditorPlayer> VideoPlayer;
    bool isEditorState{false};
    bool isAlbumPlayingOpen{false};
    std::int32_t m_IsVideoSoundMute{0};
    engine::Ref<EditControllerPanel> editContPanel;
    bool isFirstSetVideoModel{false};
    std::int32_t defaultType{0};
    std::string editorVedioPath;
    // Counts the openings, so a late answer (a song download) is applied only to the opening that asked.
    std::uint64_t openings{0};

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<ZAVVideoEditorBridge>& b);

private:
    void OpenEditorPanel(std::int32_t type);
};

} // namespace vr
