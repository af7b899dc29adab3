// Components that give scene texts their words: from the older comma table (ZAVLocalText), from the
// localisation manager following language changes (ZAVLocalization), and the app's version (GetVersion).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

#include <string>

namespace vr {

class ZAVLocalText final : public engine::Component {
public:
    std::string index;

    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;
    void UpdateLanguageText();

    static void Describe(engine::TypeBuilder<ZAVLocalText>& b);

private:
    int m_listener{0};
};

class ZAVLocalization final : public engine::Component {
public:
    std::string KeyValue;

    static constexpr const char* kSdfFont = "Fonts/SourceHanSansCN-VF SDF";
    static constexpr const char* kFont = "Fonts/SourceHanSansCN-VF";

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void UpdateLocalizationText();

    static void Describe(engine::TypeBuilder<ZAVLocalization>& b);

private:
    void SetFonts();
    int m_listener{0};
};

class GetVersion final : public engine::Component {
public:
    engine::Ref<engine::Text> versionText;

    void Start() override;

    static void Describe(engine::TypeBuilder<GetVersion>& b);
};

} // namespace vr
