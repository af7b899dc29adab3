/*
 * Maps each PrefstoreType to a key name and reads, writes or deletes that key in engine::Settings.
 * The typed methods build the key with PrefstoreKey and pass it through Checked, so an unknown
 * type is logged and does not reach the store: setters and ClearWithType then do nothing, and
 * getters return their default. ClearAll needs no key and skips this check.
 */
#include "shell/settings/PrefstoreManager.h"

#include "engine/app/Settings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace vr {

// These texts are the keys under which values are already stored, so changing one would leave the
// old value unread. A new enumerator needs its own case here, or Checked will refuse it.
std::string PrefstoreKey(PrefstoreType type) {
    switch (type) {
    case PrefstoreType::Language:
        return "Language";
    case PrefstoreType::IS_FIRST_START:
        return "IS_FIRST_START";
    case PrefstoreType::VIDEO_CACHE:
        return "VIDEO_CACHE";
    case PrefstoreType::RATIO:
        return "RATIO";
    case PrefstoreType::Live_RATIO:
        return "Live_RATIO";
    case PrefstoreType::IS_OPEN_CALENDAR:
        return "IS_OPEN_CALENDAR";
    case PrefstoreType::CALENDAR_EVENT_ID:
        return "CALENDAR_EVENT_ID";
    }
    return {};
}

namespace {
// A value cast in from outside the enumeration must not write under an empty key.
bool Checked(const std::string& key, PrefstoreType type) {
    if (!key.empty())
        return true;
    engine::Log::Warning("[PrefstoreManager]: unknown setting type " +
                         std::to_string(static_cast<int>(type)));
    return false;
}
} // namespace

PrefstoreManager& PrefstoreManager::Instance() {
    return engine::Engine::Current().Service<PrefstoreManager>();
}

void PrefstoreManager::SetStringWithType(PrefstoreType type, const std::string& value) {
    auto key = PrefstoreKey(type);
    if (Checked(key, type))
        engine::Settings::SetString(key, value);
}

std::string PrefstoreManager::GetStringWithType(PrefstoreType type) {
    auto key = PrefstoreKey(type);
    return Checked(key, type) ? engine::Settings::GetString(key, "") : std::string();
}

void PrefstoreManager::SetIntWithType(PrefstoreType type, int value) {
    auto key = PrefstoreKey(type);
    if (Checked(key, type))
        engine::Settings::SetInt(key, value);
}

// The caller's default comes back both for an absent key and for an unknown type.
int PrefstoreManager::GetIntWithType(PrefstoreType type, int defaultValue) {
    auto key = PrefstoreKey(type);
    return Checked(key, type) ? engine::Settings::GetInt(key, defaultValue) : defaultValue;
}

void PrefstoreManager::SetFloatWithType(PrefstoreType type, float value) {
    auto key = PrefstoreKey(type);
    if (Checked(key, type))
        engine::Settings::SetFloat(key, value);
}

float PrefstoreManager::GetFloatWithType(PrefstoreType type) {
    auto key = PrefstoreKey(type);
    // A stored -1 cannot be told apart from an absent key or an unknown type.
    return Checked(key, type) ? engine::Settings::GetFloat(key, -1.0f) : -1.0f;
}

void PrefstoreManager::ClearWithType(PrefstoreType type) {
    auto key = PrefstoreKey(type);
    if (Checked(key, type))
        engine::Settings::DeleteKey(key);
}

void PrefstoreManager::ClearAll() {
    engine::Settings::DeleteAll();
}

} // namespace vr
