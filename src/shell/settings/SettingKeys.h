// Every settings key the app reads or writes, with the value its readers assume while it is absent.
#pragma once

#include <array>
#include <string_view>

namespace vr {

struct SettingKeys final {
    enum class Kind { Int, Text };
    struct Key {
        std::string_view name;
        Kind kind;
        // What readers assume while the key is absent: intDefault for integers, textDefault for texts.
        int intDefault;
        std::string_view textDefault;
    };

    // Typed keys (PrefstoreType)
    static constexpr std::string_view Language = "Language";
    static constexpr std::string_view IS_FIRST_START = "IS_FIRST_START";
    static constexpr std::string_view VIDEO_CACHE = "VIDEO_CACHE";
    static constexpr std::string_view RATIO = "RATIO";
    static constexpr std::string_view Live_RATIO = "Live_RATIO";
    static constexpr std::string_view IS_OPEN_CALENDAR = "IS_OPEN_CALENDAR";
    static constexpr std::string_view CALENDAR_EVENT_ID = "CALENDAR_EVENT_ID";
    // Literal keys
    static constexpr std::string_view ServerType = "ServerType";
    static constexpr std::string_view Switch3D = "3DSwitch";
    static constexpr std::string_view DanMuSwitch = "DanMuSwitch";
    static constexpr std::string_view NotLook360Switch = "NotLook360Switch";
    static constexpr std::string_view HeadMoveSwitch = "HeadMoveSwitch";
    static constexpr std::string_view ScreenLockedSwitch = "ScreenLockedSwitch";
    static constexpr std::string_view CommuSwitch = "CommuSwitch";
    static constexpr std::string_view LiveGiftEffect = "LiveGiftEffect";
    static constexpr std::string_view GlassSelectIndex = "GlassSelectIndex";
    static constexpr std::string_view customviewvalue = "customviewvalue";
    static constexpr std::string_view isFirstOpen = "isFirstOpen";
    static constexpr std::string_view CACHE_MEDIA_PATHS = "CACHE_MEDIA_PATHS";
    static constexpr std::string_view local_album_save = "local_album_save";
    static constexpr std::string_view CloudLastShareTime = "CloudLastShareTime";
    static constexpr std::string_view userUsedShootSameVideo = "userUsedShootSameVideo";
    static constexpr std::string_view settingProxy = "settingProxy";
    static constexpr std::string_view PrefsLanguage = "PrefsLanguage";

    static constexpr std::array<Key, 24> All{{
        {Language, Kind::Text, 0, ""},          {IS_FIRST_START, Kind::Int, -1, ""},
        {VIDEO_CACHE, Kind::Text, 0, ""},       {RATIO, Kind::Int, 1, ""},
        {Live_RATIO, Kind::Int, 1, ""},         {IS_OPEN_CALENDAR, Kind::Int, 0, ""},
        {CALENDAR_EVENT_ID, Kind::Text, 0, ""}, {ServerType, Kind::Int, 0, ""},
        {Switch3D, Kind::Int, 1, ""},           {DanMuSwitch, Kind::Int, 1, ""},
        {NotLook360Switch, Kind::Int, 1, ""},   {HeadMoveSwitch, Kind::Int, 1, ""},
        {ScreenLockedSwitch, Kind::Int, 1, ""}, {CommuSwitch, Kind::Int, 1, ""},
        {LiveGiftEffect, Kind::Int, 1, ""},     {GlassSelectIndex, Kind::Int, 0, ""},
        {customviewvalue, Kind::Text, 0, ""},   {isFirstOpen, Kind::Int, 0, ""},
        {CACHE_MEDIA_PATHS, Kind::Text, 0, ""}, {local_album_save, Kind::Text, 0, ""},
        {CloudLastShareTime, Kind::Int, 0, ""}, {userUsedShootSameVideo, Kind::Int, 0, ""},
        {settingProxy, Kind::Text, 0, ""},      {PrefsLanguage, Kind::Text, 0, "zh_CN"},
    }};

    // The entry of a key, or null for a key outside the table.
    static const Key* Find(std::string_view name);
    // The stored integer of a table key, or its default.
    static int GetInt(std::string_view name);
    // An on-off switch: any stored value above 0 is on; absent is on.
    static bool IsSwitchOn(std::string_view name);
};

} // namespace vr
