#include "shell/phone/HomeFacade.h"

#include "engine/app/Settings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace vr {

namespace {
constexpr const char* kCustomKey = "customviewvalue";
constexpr const char* kIndexKey = "GlassSelectIndex";

struct HomeFacadeHolder {
    HomeFacade facade;
    HomeFacadeHolder() { facade.InitCurrentGlassViewSeting(); }
};
} // namespace

HomeFacade& HomeFacade::instence() {
    return engine::Engine::Current().Service<HomeFacadeHolder>().facade;
}

std::vector<GlassViewSeting> HomeFacade::BuiltInGlasses() {
    return {
        {0, "glass_vesk_mini", 0.060f, 0.035f, 0.038f, 0.198f, 0.088f, 54},
        {1, "glass_cardboard_2015", 0.062f, 0.035f, 0.037f, 0.26f, 0.27f, 50},
        {2, "glass_cardboard_2014", 0.060f, 0.035f, 0.042f, 0.441f, 0.156f, 40},
    };
}

void HomeFacade::InitCurrentGlassViewSeting() {
    if (engine::Settings::HasKey(kCustomKey) && GetCustomViewSetingValue())
        return;
    // an empty list has no first entry: the profile in use stays as it is
    if (glassItems.empty())
        return;
    if (!engine::Settings::HasKey(kIndexKey)) {
        SetCurrentGlassViewSeting(glassItems.front());
        return;
    }
    int index = engine::Settings::GetInt(kIndexKey);
    if (index < 0 || size_t(index) >= glassItems.size())
        index = 0;
    SetCurrentGlassViewSeting(glassItems[size_t(index)]);
    currentGlassIndex = index;
    currentGlassViewName = glassItems[size_t(index)].glassName;
}

GlassViewSeting* HomeFacade::GetCustomViewSetingValue() {
    if (engine::Settings::HasKey(kCustomKey)) {
        std::string stored = engine::Settings::GetString(kCustomKey);
        if (auto g = GlassViewSeting::FromJson(stored)) {
            g->glassName = "custom";
            currentGlassViewSeting = *g;
        } else {
            engine::Log::Warning("[Glasses]: the stored custom glasses cannot be read; the chosen ones stay");
        }
    }
    return CurrentGlassViewSeting();
}

void HomeFacade::SetCurrentGlassViewSeting(const GlassViewSeting& g) {
    if (!currentGlassViewSeting)
        currentGlassViewSeting = GlassViewSeting{};
    int32_t index = currentGlassViewSeting->index;
    *currentGlassViewSeting = g;
    currentGlassViewSeting->index = index;
}

void HomeFacade::SetCurrentGlassViewSeting(float fov, float distortionDis_h, float distortionDis_w,
                                           float offset, float screenDis, float separation) {
    if (!currentGlassViewSeting)
        currentGlassViewSeting = GlassViewSeting{};
    auto& g = *currentGlassViewSeting;
    g.fov = fov;
    g.distortionDis_h = distortionDis_h;
    g.distortionDis_w = distortionDis_w;
    g.offset = offset;
    g.screenDis = screenDis;
    g.separation = separation;
}

GlassViewSeting* HomeFacade::CurrentGlassViewSeting() {
    return currentGlassViewSeting ? &*currentGlassViewSeting : nullptr;
}

void HomeFacade::SetCustomViewSetingValue() {
    if (!currentGlassViewSeting)
        return;
    std::string json = currentGlassViewSeting->ToJson();
    engine::Settings::SetString(kCustomKey, json);
    engine::Settings::Save();
    engine::Log::Info("[Glasses]: " + json);
    engine::Log::Info("自定义 保存成功");
}

bool HomeFacade::IsUseCustomViewSeting() const {
    return engine::Settings::HasKey(kCustomKey);
}

void HomeFacade::ClearCustomViewSeting() {
    if (engine::Settings::HasKey(kCustomKey))
        engine::Settings::DeleteKey(kCustomKey);
}

} // namespace vr
