// The profile editor of the own person page: nickname, gender, birthday and introduction, the current
// head image, a chosen default avatar, and the avatar change window for an own photo.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "net/records/UserRecords.h"
#include "shell/forms/BaseUIForm.h"
#include "widgets/input/ImeManager.h"
#include "widgets/input/ZAVInputField.h"

#include <optional>
#include <string>

namespace vr {

struct BirthDate {
    int year{0}, month{0}, day{0}, hour{0}, minute{0}, second{0}, millisecond{0};
    static BirthDate Today();
    // "yyyy-MM-dd", the picker's text.
    std::string DayText() const;
    friend bool operator==(const BirthDate&, const BirthDate&) = default;
};

// A date picker: its read-only input field shows the chosen day; the year, month and day each step up and
// down (children "YearUp", "YearDown", "MonthUp", "MonthDown", "DayUp", "DayDown").
class DatePicker final : public engine::Component {
public:
    engine::Ref<ZAVInputField> inputField;

    void SetSelectedDate(const BirthDate& date);
    const BirthDate& selectedDate() const { return m_date; }
    // What the input field shows.
    std::string inputText() const;
    // Whether the user changed the date since it was last set by code.
    bool edited() const { return m_edited; }
    void Step(int years, int months, int days);

    void Start() override;

    static void Describe(engine::TypeBuilder<DatePicker>& b) {
        b.Field("inputField", &DatePicker::inputField);
    }

private:
    BirthDate m_date{BirthDate::Today()};
    bool m_edited{false};
};

class ZAVPersonPageEditorPanel final : public BaseUIForm {
public:
    User UserInfo;
    int GenderTemp{-1};
    engine::Ref<engine::SceneObject> CurrentUserSex;
    std::string AvatarPath;
    std::string AvatarFileurl;

    engine::Ref<engine::SceneObject> CloseBtnObj;
    engine::Ref<engine::SceneObject> ConfirmObj;
    engine::Ref<engine::SceneObject> MaleObj;
    engine::Ref<engine::SceneObject> FemaleObj;
    engine::Ref<engine::SceneObject> OtherObj;
    engine::Ref<engine::SceneObject> AvatarObj;
    engine::Ref<engine::SceneObject> SelectAvatarObj;
    engine::Ref<ZAVInputField> userName;
    engine::Ref<ZAVInputField> Sign;
    engine::Ref<DatePicker> datePicker;
    engine::Ref<engine::Image> avatar;

    // A stored birthday as a date ("+0800" and "CST" left out); none when it is not one.
    static std::optional<BirthDate> ParseBirthday(const std::string& text);
    // The same, today when the text is not a date.
    static BirthDate ConvertStringToDate(const std::string& text);

    // From the default-avatar pages: the chosen avatar's picture and photo id.
    void UpdateAvatarImageInfo(const std::string& imageUrl, const std::string& photoId);
    void SelectSex(engine::SceneObject* choice);
    void OnConfirm();

    void Awake() override;
    void Display() override;

    static void Describe(engine::TypeBuilder<ZAVPersonPageEditorPanel>& b) {
        DescribeForm(b);
        using P = ZAVPersonPageEditorPanel;
        b.Field("CloseBtnObj", &P::CloseBtnObj)
            .Field("ConfirmObj", &P::ConfirmObj)
            .Field("MaleObj", &P::MaleObj)
            .Field("FemaleObj", &P::FemaleObj)
            .Field("OtherObj", &P::OtherObj)
            .Field("AvatarObj", &P::AvatarObj)
            .Field("SelectAvatarObj", &P::SelectAvatarObj)
            .Field("userName", &P::userName)
            .Field("Sign", &P::Sign)
            .Field("DatePicker", &P::datePicker)
            .Field("avatar", &P::avatar);
    }

private:
    void Configure();
    void ShowHeadImage(const std::string& url);
    void BindHandlers();
    // The stored birthday did not read as a date: unless the user picks one, it is not sent.
    bool m_birthdayUnread{false};
    int m_image{0};
    engine::Ref<ImeManager> m_ime;
};

} // namespace vr
