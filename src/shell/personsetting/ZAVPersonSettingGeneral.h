// The general page of the VR settings: the storage the caches take, cleaning them, and the language row.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vr {

class ZAVPersonSettingGeneral final : public engine::Component {
public:
    engine::Ref<engine::Text> CacheSizeText;
    engine::Ref<engine::Button> cleanButton;
    engine::Ref<engine::Button> changeBgButton;

    void UpdateCacheText();
    void OnClickCleanCache();
    // Changes nothing: the toast says the background cannot be changed yet.
    void OnClickChangeBg();
    static std::int64_t CalculateTotalSize();
    static void CleanCache();
    // "0 B", "1.5 KB", ... up to GB, with at most two decimals.
    static std::string FormatBytes(std::int64_t bytes);

    void Start() override;
    void OnEnable() override;

    static void Describe(engine::TypeBuilder<ZAVPersonSettingGeneral>& b) {
        b.Field("CacheSizeText", &ZAVPersonSettingGeneral::CacheSizeText)
            .Field("cleanButton", &ZAVPersonSettingGeneral::cleanButton)
            .Field("changeBgButton", &ZAVPersonSettingGeneral::changeBgButton);
    }
};

class ZAVPersonSettingGeneralLanguageList;

// The language row: a click opens the list of languages under the page; a list left alone closes again.
class ZAVPersonSettingGeneralLanguageRow final : public engine::Component,
                                                 public engine::PointerClickHandler,
                                                 public engine::PointerEnterHandler,
                                                 public engine::PointerExitHandler {
public:
    static constexpr double kIdleSeconds = 10;

    bool IsFocus{false};
    engine::Ref<engine::SceneObject> PageRectTransform;
    engine::Ref<engine::Text> LanguageNameText;
    engine::Ref<ZAVPersonSettingGeneralLanguageList> LanguageList;

    void OnSelectLanguage(const std::string& name);
    void OnChangeFocus(bool focused);
    void CheckShowLanguageListPanel();

    void OnEnable() override;
    void OnPointerClick(const engine::PointerEvent&) override;
    void OnPointerEnter(const engine::PointerEvent&) override {}
    void OnPointerExit(const engine::PointerEvent&) override;

    static void Describe(engine::TypeBuilder<ZAVPersonSettingGeneralLanguageRow>& b) {
        b.Field("PageRectTransform", &ZAVPersonSettingGeneralLanguageRow::PageRectTransform)
            .Field("LanguageNameText", &ZAVPersonSettingGeneralLanguageRow::LanguageNameText);
    }

private:
    engine::Coroutine WaitCheck();
};

// The drop-down list of languages (object template at `path`).
class ZAVPersonSettingGeneralLanguageList final : public engine::Component,
                                                  public engine::PointerEnterHandler,
                                                  public engine::PointerExitHandler {
public:
    static constexpr const char* path = "Person/ZAVPersonSettingGeneralLanguagePanel";
    static constexpr const char* kCellTemplate = "Person/ZAVPersonSettingGeneralLanguageCell";

    static ZAVPersonSettingGeneralLanguageList* Show(engine::SceneObject* parent,
                                                     std::function<void(const std::string&)> select,
                                                     std::function<void(bool)> focus);

    bool IsFocus{false};
    // The content the list's cells go into.
    engine::Ref<engine::SceneObject> VerticalScrollView;
    std::function<void(const std::string& name)> Callback;
    std::function<void(bool)> FocusCallback;
    std::vector<std::string> Languages;

    void StartScrollView();
    // Cells count from 1.
    void NormalCallBack(engine::SceneObject* cell, int index);
    void DidSelectCell(int index);
    void Close();

    void Start() override;
    void OnPointerEnter(const engine::PointerEvent&) override;
    void OnPointerExit(const engine::PointerEvent&) override;

    static void Describe(engine::TypeBuilder<ZAVPersonSettingGeneralLanguageList>& b) {
        b.Field("VerticalScrollView", &ZAVPersonSettingGeneralLanguageList::VerticalScrollView);
    }
};

} // namespace vr
