// What each watch switch showed when it was last enabled.
#pragma once

namespace vr {

struct ZAVUiSwitchButtonConst final {
    static inline bool NotLook360SwitchChecked{true};
    static inline bool DanMuSwitchChecked{true};
    static inline bool Switch3DChecked{true};
    static inline bool MoveHeadChecked{true};
    static inline bool ScreenLockedSwitchChecked{true};
};

} // namespace vr
