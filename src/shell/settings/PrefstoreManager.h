// Typed access to the settings store for the keys named by PrefstoreType.
#pragma once

#include <string>

namespace vr {

// The store key of each value is its name, exactly as spelled.
enum class PrefstoreType {
    Language = 1,
    IS_FIRST_START = 2,
    VIDEO_CACHE = 3,
    RATIO = 4,
    Live_RATIO = 5,
    IS_OPEN_CALENDAR = 6,
    CALENDAR_EVENT_ID = 7,
};

// The key of a type; empty for a value outside the enumeration.
std::string PrefstoreKey(PrefstoreType type);

class PrefstoreManager final {
public:
    static PrefstoreManager& Instance();

    void SetStringWithType(PrefstoreType type, const std::string& value);
    // Empty when absent.
    std::string GetStringWithType(PrefstoreType type);
    void SetIntWithType(PrefstoreType type, int value);
    int GetIntWithType(PrefstoreType type, int defaultValue);
    void SetFloatWithType(PrefstoreType type, float value);
    // -1 when absent.
    float GetFloatWithType(PrefstoreType type);
    void ClearWithType(PrefstoreType type);
    // Every key of the store, the app's literal keys included.
    void ClearAll();
};

} // namespace vr
