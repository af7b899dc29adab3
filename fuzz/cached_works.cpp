// The saved list of cached works as a later start finds it: any text. It is trimmed to one entry that
// names an address, and what is saved then reads back the same.
#include "engine/core/SceneObject.h"
#include "player/core/VideoCacheManager.h"
#include "player/lists/VidroVideoItemInfo.h"
#include "shell/settings/PrefstoreManager.h"
#include "support/FuzzRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzRun run;
    std::string text(reinterpret_cast<const char*>(data), size);
    vr::PrefstoreManager::Instance().SetStringWithType(vr::PrefstoreType::VIDEO_CACHE, text);
    auto* manager = engine::SceneObject::Create("CenterController")->AddComponent<vr::VideoCacheManager>();
    manager->InitCache();
    const auto& list = manager->Model().CacheWorkInfos;
    fuzzing::Expect(list.size() <= 1, "the saved list is not trimmed to its last entry");
    std::string first = list.empty() ? std::string() : list.back()->playUrl;
    if (!list.empty())
        fuzzing::Expect(!first.empty(), "a cached work without an address");
    std::string saved = vr::PrefstoreManager::Instance().GetStringWithType(vr::PrefstoreType::VIDEO_CACHE);
    manager->InitCache();
    fuzzing::Expect(manager->Model().CacheWorkInfos.size() == list.size(),
                    "the trimmed list reads back otherwise");
    if (!list.empty())
        fuzzing::Expect(manager->Model().CacheWorkInfos.back()->playUrl == first,
                        "the trimmed list reads back another address");
    fuzzing::Expect(vr::PrefstoreManager::Instance().GetStringWithType(vr::PrefstoreType::VIDEO_CACHE) ==
                            saved ||
                        list.empty(),
                    "saving the trimmed list again changes it");
    run.RunFrames(1);
    return 0;
}
