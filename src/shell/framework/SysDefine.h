// Constants of the form framework: node names, config names and the pop-up mask colours.
#pragma once

namespace vr {

struct SysDefine final {
    static constexpr const char* SYS_PATH_CANVAS = "Canvas";
    static constexpr const char* SYS_PATH_UIFORMS_CONFIG_INFO = "UIFormsConfigInfo";
    static constexpr const char* SYS_PATH_CONFIG_INFO = "SysConfigInfo";
    // A tag, not a node name: UIMaskMgr finds the canvas by it and then searches below for named
    // nodes.
    static constexpr const char* SYS_TAG_CANVAS = "_TagCanvas";
    static constexpr const char* SYS_NORMAL_NODE = "Normal";
    static constexpr const char* SYS_FIXED_NODE = "Fixed";
    static constexpr const char* SYS_POPUP_NODE = "PopUp";
    static constexpr const char* SYS_OTHER_NODE = "Other";
    // UIMaskMgr moves its own object under this node when the canvas has one.
    static constexpr const char* SYS_SCRIPTMANAGER_NODE = "_ScriptMgr";

    // Channels run from 0 to 1, and one RGB value serves red, green and blue. This pair is white
    // with no opacity.
    static constexpr float SYS_UIMASK_LUCENCY_COLOR_RGB = 1.0f;
    static constexpr float SYS_UIMASK_LUCENCY_COLOR_RGB_A = 0.0f;
    // Light grey, 220/255, at a low opacity of 50/255.
    static constexpr float SYS_UIMASK_TRANS_LUCENCY_COLOR_RGB = 0.8627451f;
    static constexpr float SYS_UIMASK_TRANS_LUCENCY_COLOR_RGB_A = 0.19607843f;
    // Dark grey, 50/255, at a high opacity of 200/255.
    static constexpr float SYS_UIMASK_IMPENETRABLE_COLOR_RGB = 0.19607843f;
    static constexpr float SYS_UIMASK_IMPENETRABLE_COLOR_RGB_A = 0.78431374f;
};

} // namespace vr
