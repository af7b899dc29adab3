// The keys of the global event bus. Each value is its constant's name, with one historical exception.
#pragma once

namespace vr {

// Holds the text keys by which posters and listeners on the global event bus find each other, as
// compile-time constants that need no instance. Both structs carry only strings; posting goes
// through EventDispatcher, which takes the key as text. Poster and listener therefore have to use
// exactly the same characters, whether through a constant or a literal. Where a post is written as
// a literal, changing the value here does not change what is sent.
struct EventName final {
    // Kept under its old text: listeners of this constant hear "HIDE_MAIN_SCENE_TOOLBAR" posts.
    static constexpr const char* HIDE_MAIN_PAGE_INFO_TOOLBAR = "HIDE_MAIN_SCENE_TOOLBAR";
    // Unlike its hide counterpart, this value follows its name. The two texts are therefore no
    // pair: swapping SHOW for HIDE in this one gives "HIDE_MAIN_PAGE_INFO_TOOLBAR", a key no
    // constant here holds.
    static constexpr const char* SHOW_MAIN_PAGE_INFO_TOOLBAR = "SHOW_MAIN_PAGE_INFO_TOOLBAR";
    static constexpr const char* SHOW_PLAY_VIEW_SWITCH = "SHOW_PLAY_VIEW_SWITCH";
    static constexpr const char* HIDE_PLAY_VIEW_SWITCH = "HIDE_PLAY_VIEW_SWITCH";
    static constexpr const char* DOUBLE_CLICK_SHOW_LINED = "DOUBLE_CLICK_SHOW_LINED";
    static constexpr const char* DOUBLE_CLICK_OR_CLEAR_SCREEN_SWITCH = "DOUBLE_CLICK_OR_CLEAR_SCREEN_SWITCH";
    static constexpr const char* HIDE_MENU_POP = "HIDE_MENU_POP";
    static constexpr const char* PLAY_VIDEO = "PLAY_VIDEO";
    static constexpr const char* PAUSE_VIDEO = "PAUSE_VIDEO";
    static constexpr const char* RECORD_OPERATOR_TIME = "RECORD_OPERATOR_TIME";
    static constexpr const char* VIDEO_PLAY_STATUS = "VIDEO_PLAY_STATUS";
    static constexpr const char* CLEAR_RECORD_DOUBLIC_TIME = "CLEAR_RECORD_DOUBLIC_TIME";
    static constexpr const char* ZAV_PERSON_PAGE_DISPLAY = "ZAV_PERSON_PAGE_DISPLAY";
    static constexpr const char* ZAV_SWITCH_BARRAGE = "ZAV_SWITCH_BARRAGE";
    static constexpr const char* ZAV_SUSPEND_PLAYING_STATE = "ZAV_SUSPEND_PLAYING_STATE";
    static constexpr const char* ZAV_RECOVER_PLAYING_STATE = "ZAV_RECOVER_PLAYING_STATE";
    static constexpr const char* ZAV_SEARCH_RESULT_GET_USER = "ZAV_SEARCH_RESULT_GET_USER";
    // Mixed case is part of the key: a literal "HIDE_DAN_MU" is a different string.
    static constexpr const char* Hide_DAN_MU = "Hide_DAN_MU";
    static constexpr const char* RECOVER_DAN_MU = "RECOVER_DAN_MU";
    static constexpr const char* REFRESH_RECOMMEND_DATA = "REFRESH_RECOMMEND_DATA";
    static constexpr const char* LOGIN_COMPLETE_NOTICE = "LOGIN_COMPLETE_NOTICE";
    static constexpr const char* SWITCH_3D_EFFECT = "SWITCH_3D_EFFECT";
    static constexpr const char* FILTER_CLICK_EVENT = "FILTER_CLICK_EVENT";
    // Code that posts this by literal has to copy the letters exactly as they stand here; the same
    // goes for the failure key below.
    static constexpr const char* REQ_WOKRS_SUCESS = "REQ_WOKRS_SUCESS";
    static constexpr const char* REQ_WOKRS_FAILURE = "REQ_WOKRS_FAILURE";
    static constexpr const char* ZAV_MAIN_MENU_TIMER_START = "ZAV_MAIN_MENU_TIMER_START";
    static constexpr const char* ZAV_MAIN_MENU_TIMER_STOP = "ZAV_MAIN_MENU_TIMER_STOP";
    static constexpr const char* ZAV_ALBUM_MAIN_MENU_TIMER_START = "ZAV_ALBUM_MAIN_MENU_TIMER_START";
    static constexpr const char* ZAV_ALBUM_MAIN_MENU_TIMER_STOP = "ZAV_ALBUM_MAIN_MENU_TIMER_STOP";
    static constexpr const char* VIDEO_SWITCH_LAST_ONE = "VIDEO_SWITCH_LAST_ONE";
    static constexpr const char* ALBUM_LIST_SCROLL_END = "ALBUM_LIST_SCROLL_END";
    static constexpr const char* CACHED_VIDEO_COMPLELTE = "CACHED_VIDEO_COMPLELTE";
    static constexpr const char* IS_REFRESH_ALBUM_DATA = "IS_REFRESH_ALBUM_DATA";
    static constexpr const char* CACHE_MEDIA_ITEM = "CACHE_MEDIA_ITEM";
    static constexpr const char* SWITCH_RATIO_SUCCESS = "SWITCH_RATIO_SUCCESS";
    static constexpr const char* IOS_BecomeActive = "IOS_BecomeActive";
    static constexpr const char* ZAV_LOG_IN_SUCCESS = "ZAV_LOG_IN_SUCCESS";
    static constexpr const char* ZAV_LOG_OUT = "ZAV_LOG_OUT";
    static constexpr const char* VESK_MEDIA_FIRST_FRAME = "VESK_MEDIA_FIRST_FRAME";
    static constexpr const char* VESK_MEDIA_FINISHED_PLAYING = "VESK_MEDIA_FINISHED_PLAYING";
    static constexpr const char* VESK_MEDIA_NEXT = "VESK_MEDIA_NEXT";
    static constexpr const char* VESK_MEDIA_PRE = "VESK_MEDIA_PRE";
    static constexpr const char* VESK_MEDIA_PAUSE = "VESK_MEDIA_PAUSE";
    static constexpr const char* VESK_MEDIA_PLAY = "VESK_MEDIA_PLAY";
};

// Keys posted under their literal text rather than through EventName.
struct EventKeys final {
    // BaseUIForm::ShowForm posts this by literal on each showing: for Display after the form joins
    // the visible-forms record, for Redisplay before that step.
    static constexpr const char* DisplayUIForm = "DisplayUIForm";
    // Posted at the end of BaseUIForm::Hiding, when the form is already inactive and off the
    // visible-forms record, so a count read by a listener leaves it out.
    static constexpr const char* HidingUIForm = "HidingUIForm";
    static constexpr const char* SHOW_MOBWINDOW_EVENT = "SHOW_MOBWINDOW_EVENT";
    static constexpr const char* HIDE_MOBWINDOW_EVENT = "HIDE_MOBWINDOW_EVENT";
    static constexpr const char* search_result_follow = "search_result_follow";
    // Begins with the whole text of the key above, so the two stay apart only while keys are
    // compared in full, not by prefix.
    static constexpr const char* search_result_follow_b = "search_result_follow_b";
};

} // namespace vr
