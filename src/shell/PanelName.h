// Resource paths of the VR forms and phone panels; each screen is addressed by one of these.
#pragma once

namespace vr {

// Gathers the path texts in one place as compile-time constants, used through the type without
// creating an object. The struct keeps no state and loads nothing itself; a caller passes a
// constant on as a plain C string. The texts are literals that live as long as the program, so
// nobody owns or frees them. Compare them by content, because == on two of these compares
// addresses. A constant's name and its path often differ in wording, so neither can be worked out
// from the other.
struct PanelName final {
    static constexpr const char* ZAV_MAIN_MENU_PANEL = "MainPage/ZAVMainMenuPanel";
    // This path and the next end in "Control", not "Panel", so adding a suffix by rule would miss
    // them.
    static constexpr const char* ZAV_DANMU_CHAT_PANEL = "DanMu/ZAVDanMuControl";
    static constexpr const char* ZAV_DANMU_NEW_CHAT_PANEL = "DanMu/ZAVDanMuNewControl";
    static constexpr const char* ZAV_LOGIN_TIP_PANEL = "UI/Panel/LoginTipPanel";
    // The double n in "Pannel" belongs to the path here, in the next two and in PhoneAreaPannel,
    // while NicknamePanel has a single n. A change of spelling has to be made to the resource as
    // well.
    static constexpr const char* ZAV_LOGIN_PANEL = "LoginPannel";
    static constexpr const char* ZAV_LOGIN_GENDER_PANEL = "GenderPannel";
    static constexpr const char* ZAV_LOGIN_HEADER_PANEL = "HeaderPannel";
    static constexpr const char* ZAV_LOGIN_NICK_NAME_PANEL = "NicknamePanel";
    static constexpr const char* ZAV_LOGIN_SELECT_AREA_PANEL = "PhoneAreaPannel";
    // Not the same form as SEARCH_PANEL further down, whose path is "Search/ZAVSearchPanel".
    static constexpr const char* ZAV_SEARCH_SEARCH_PANEL = "Search/SearchPanel";
    // The path ends in "Panle", and has to stay so for as long as the resource is named that way.
    static constexpr const char* ZAV_BULLET_CHAT_PANEL = "BulletChat/ZAVSendBulletChatPanle";
    // A path without a folder names a resource directly at the root, so moving the resource into a
    // folder means changing this text too.
    static constexpr const char* ZAV_PERSON_SETTING_PAGE_PANEL = "ZAVPersonSettingPagePanel";
    static constexpr const char* ZAV_PERSON_USER_CENTER_MSG_LIST_PANEL = "Prefs/ZAVUserCenterMsgList";
    static constexpr const char* ZAV_PERSON_USER_CENTER_FANS_PANEL = "Prefs/ZAVUserCenterFansList";
    static constexpr const char* ZAV_PERSON_USER_CENTER_FOLLOW_PANEL = "Prefs/ZAVUserCenterFollowList";
    static constexpr const char* ZAV_PERSON_USER_CENTER_RULE_PANEL = "Prefs/ZAVUserCenterRulePanel";
    static constexpr const char* ZAV_PERSON_PUBLISH_ALBUM_PANEL = "ZAVPersonPublishAlbumPanel";
    // "Wathc" is the spelling within the path; the constant's own name is spelled differently.
    static constexpr const char* ZAV_WATCH_SETTING_PANEL = "UI/Panel/WathcSettingsPanel";
    static constexpr const char* ZAV_PRODUCT_OPERATE_PANEL = "UI/Panel/ProductOperatePanel";
    static constexpr const char* ZAV_PERSON_SETTING_UNREGISTER_PANEL = "ZAVPersonSettingUnRegisterPanel";
    static constexpr const char* ZAV_OPEN_BARRAGE_PANEL = "MainPage/ZAVOpenBarragePanel";
    // The m_ prefix marks no instance member: this is a static constant like its neighbours, as
    // are the three others that carry the prefix.
    static constexpr const char* m_ZAV_PERSON_SETTING_ACCOUNT_VERIFICATION_PANEL =
        "ZAVPersonSettingAccountVerificationPanel";
    static constexpr const char* ZAV_PERSON_SELECT_ALBUM_PANEL = "Person/ZAVPersonSelectAlbumPanel";
    static constexpr const char* ZAV_PERSON_COMMENT_ALERT_PANEL = "ZAVCommentAlert";
    static constexpr const char* m_ZAV_PERSON_SETTING_CHANGE_PHONE_NUMBER_PANEL =
        "ZAVPersonSettingChangePhoneNumberPanel";
    // The path contains "Setting" although the constant's name leaves it out.
    static constexpr const char* m_ZAV_PERSON_CHANGE_PHONE_NUMBER_SUCCESS_PANEL =
        "ZAVPersonSettingChangePhoneNumberSuccessPanel";
    // Ends in "Page", unlike the other account setting paths around it, which end in "Panel".
    static constexpr const char* ZAV_PERSON_SETTING_BLOCK_LIST_PANEL = "ZAVPersonSettingBlockListPage";
    static constexpr const char* ZAV_LIKE_LIST_PANEL = "UI/Panel/ZAVLikeListPanel";
    // Distinct from ZAV_REPORT_PANEL, which points into the "Report" folder; the two cannot be
    // exchanged.
    static constexpr const char* ZAV_REPORT_LIST_PANEL = "UI/Panel/ReportPanel";
    static constexpr const char* ZAV_CREATE_VIDEO_MISSION_PANEL = "UI/Panel/SVCreateVideoMissionPanel";
    static constexpr const char* ZAV_SHOOT_SAME_VIDEO_PANEL = "UI/Panel/ShootSameVideoPanel";
    static constexpr const char* ZAV_PERSON_RICH_TEXT_PANEL = "ZAVPersonRichTextPanel";
    static constexpr const char* ZAV_VIDEO_EDITOR_CONTROLLER_PANEL = "VideoEditor/ControllerPanel";
    static constexpr const char* m_ZAV_VIDEO_EDITOR_VIDEO_COVER_IMAGE_SELECTOR_PANEL =
        "VideoEditor/VideoCoverImageSelector";
    static constexpr const char* ZAV_VIDEO_EDITOR_UPLOAD_PANEL = "VideoEditor/UploadPanel";
    // "UpLoad" has a capital L here but not in UploadPanel above, which matters wherever paths are
    // matched by case.
    static constexpr const char* ZAV_VIDEO_EDITOR_UPLOAD_Toast_PANEL = "VideoEditor/UpLoadToastPanel";
    static constexpr const char* ZAV_VIDEO_EDITOR_PANEL = "VideoEditor/VideoEditorPanel";
    // This and the next path lie one folder deeper, under "VideoEditor/Select".
    static constexpr const char* ZAV_VIDEO_SELECT_MUSIC_PANEL = "VideoEditor/Select/SongSelectPanel";
    static constexpr const char* ZAV_VIDEO_SELECT_MODE_PANEL = "VideoEditor/Select/SelectModePanel";
    // Here the constant and the path spell the word differently; callers use the first, the lookup
    // uses the second.
    static constexpr const char* ZAV_CANCLEUPLOAD_TIP_PANEL = "VideoEditor/CancelTipPanel";
    static constexpr const char* ZAV_UPLOAD_TIP_PAGE = "VideoEditor/UploadTipPanel";
    static constexpr const char* ZAV_SEND_BARRAGE_PANEL = "Barrage/ZAVSendBarragePanel";
    static constexpr const char* ZAV_LIKE_ANIMATION_HELPER = "MainPage/LikeAnimaHelper";
    static constexpr const char* ZAV_CLICK_PLAY_VIDEO_SWITCH = "ZAVClickPlayVideoSwitch";
    // A debug text form, whatever its name says.
    static constexpr const char* ZAV_CLICK_PLAY_VIDEO_A = "Debug/DebugText";
    static constexpr const char* ZAV_PERSON_PAGE_PANEL = "PersonPage/ZAVPersonPagePanel";
    static constexpr const char* ZAV_PERSON_PAGE_EDITOR = "PersonPage/ZAVPersonPageEditorPanel";
    static constexpr const char* ZAV_PERSON_PAGE_MESSAGE_LIST = "PersonPage/ZAVPersonPageMessageListPanel";
    static constexpr const char* ZAV_PERSON_PAGE_USER_LIST = "PersonPage/ZAVPersonPageUserListPanel";
    static constexpr const char* ZAV_PERSON_PAGE_VIDEO_UP = "PersonPage/ZAVPersonPageVideoUpRulePanel";
    // Lives in the "PersonPage" folder, and the path has no "Main" in it.
    static constexpr const char* ZAV_ALBUM_MAIN_MENU_PANEL = "PersonPage/ZAVAlbumMenuPanel";
    static constexpr const char* ZAV_MYSHELL_PAGE = "Myshell/ZAVMyShellPage";
    static constexpr const char* ZAV_CHANGE_HEAD_PHOTO_PAGE = "PersonPage/ZAVChangeHeadPhotoPage";
    static constexpr const char* ZAV_COMMON_TOAST_VIEW = "Common/ZAVCommonToastView";
    static constexpr const char* ZAV_LOADING_VIEW = "Common/ZAVLoadingView";
    // Easily mixed up with ZAV_COMMON_TOAST_VIEW: this one has no folder and is a different
    // resource.
    static constexpr const char* ZAV_COMMENT_TOAST = "ZAVCommentToast";
    static constexpr const char* ZAV_TOAST_PANEL = "UI/Panel/ToastPanel";
    // Differs from ZAV_LOADING_VIEW by a few letters only, but its path names the view for a video
    // load error.
    static constexpr const char* ZAV_LOAD_VIEW = "Common/ZAVLoadVideoErrorView";
    static constexpr const char* ZAV_COMMON_TIP_VIEW = "Common/ZAVCommonTipView";
    static constexpr const char* REQUEST_FAILURE_POP = "Common/RequestFailurePopPanel";
    static constexpr const char* ZAV_TOAST_VIEW = "Common/ZAVToastView";
    static constexpr const char* ZAV_LOADING_TIP_POP = "Common/ZAVLoadingTipPop";
    // The lower-case c after "ZAV" is part of the path.
    static constexpr const char* ZAV_RCROWD = "Common/ZAVcrowdFunding";
    static constexpr const char* APP_START_LICENSE = "License/ZAVLicenseAgreement";
    static constexpr const char* ZAV_REPORT_PANEL = "Report/ZAVReportPanel";
    static constexpr const char* ZAV_REPORT_BARRAGE = "Report/ReportBarragePanel";
    static constexpr const char* ZAV_WEB_VIEW = "WebView/ZAVWebView";
    static constexpr const char* ZAV_WORK_PROCESS_SELECT_PANEL = "VideoEditor/WorkProcessSelectPanel";
    // The paths in "MobileHome" carry an M_ prefix on the last part, which the constants' names
    // express as "Mobile_".
    static constexpr const char* Mobile_SelectVRGlass_PANEL = "MobileHome/M_SelectVRGlassesPanel";
    static constexpr const char* Mobile_Login_PANEL = "MobileHome/M_LoginPanel";
    static constexpr const char* Mobile_SelectDoc_PANEL = "MobileHome/M_SelectVRGlassesDocPanel";
    static constexpr const char* Mobile_Main_PANEL = "MobileHome/M_MainPanel";
    static constexpr const char* Mobile_PhoneArea_PANEL = "MobileHome/M_PhoneAreaPanel";
    static constexpr const char* Mobile_LoginMsg_PANEL = "MobileHome/M_ShowMsgPanel";
    static constexpr const char* Mobile_SelectMsg_PANEL = "MobileHome/M_ShowSelectTipPanel";
    static constexpr const char* Mobile_UserCenter_PANEL = "MobileHome/M_UserCenterPanel";
    static constexpr const char* Mobile_AboutUs_PANEL = "MobileHome/M_AboutUSPanel";
    // The trailing blank is part of the path: the template is saved under that name.
    static constexpr const char* Mobile_Help_PANEL = "MobileHome/M_HelpPanel ";
    // "Seting" has one t in both the name and the path, so a text search for "Setting" does not
    // find it.
    static constexpr const char* Mobile_RightSeting_PANEL = "MobileHome/M_RightSetingPanel";
    static constexpr const char* Mobile_LiveCertif_PANEL = "MobileHome/M_LivecertifPanel";
    static constexpr const char* Mobile_Liveillustrate_PANEL = "MobileHome/M_LiveillustratePanel";
    static constexpr const char* SEARCH_PANEL = "Search/ZAVSearchPanel";
    static constexpr const char* SEARCH_RESULT = "Search/ZAVSearchResult";
    static constexpr const char* ZAV_LIVE_MAIN_MENU_PANEL = "LiveScene/LiveMainMenuPanel";
    static constexpr const char* ZAV_LIVE_SETTING_PANEL = "LiveScene/LiveSettingsPanel";
    static constexpr const char* ZAV_LOCAL_ALBUM = "LocalAlbum/LocalAlbumPanel";
    // Only the constant's name has the odd spelling; the path reads "MediaCachePanel".
    static constexpr const char* MEDIA_CAHCHE_PANEL = "Media/MediaCachePanel";
    static constexpr const char* VESK_LOGIN_PANEL = "VESK/VESKCommon/VESKLogin/VESKLoginPanel";
    static constexpr const char* VESK_DELETE_ACCOUNT =
        "VESK/VESKRecordScene/VESKDeleteAccount/VESKDeleteAccountPanel";
};

} // namespace vr
