/*
 * Lets users edit their own profile and sends the result as one list of changes. Display fills the
 * form from the session's user through Configure, which also binds the buttons, and then SelectSex
 * paints the gender choice. Edits stay in the fields, GenderTemp and the two avatar strings until
 * OnConfirm gathers them. The form closes only when the server has accepted the update, so a
 * failed save leaves the input in place. The date picker and the birthday parser work together: a
 * stored text that cannot be read is remembered as such and not overwritten by the date shown
 * instead.
 */
#include "community/person/ZAVPersonPageEditorPanel.h"

#include "community/avatar/HeadPhotoRefresh.h"
#include "community/avatar/VESKChangeAvatarWindow.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/scene/GameRoot.h"
#include "widgets/ZAVAnimationManager.h"
#include "widgets/images/ImageLoaderManager.h"
#include "widgets/input/ImeManager.h"
#include "widgets/popups/ZAVCommonTipView.h"
#include "widgets/popups/ZAVToastPanel.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <vector>

namespace vr {

ENGINE_COMPONENT(DatePicker)
ENGINE_COMPONENT(ZAVPersonPageEditorPanel)

namespace {

constexpr engine::Color kChosen{1, 0.1f, 0.4f, 1};
constexpr engine::Color kOtherBackground{1, 1, 1, 0.15f};
constexpr engine::Color kOtherLabel{1, 1, 1, 0.3f};
constexpr engine::Color kChosenLabel{1, 1, 1, 1};
constexpr engine::Color kFieldHover{1, 1, 1, 0.3f};
constexpr engine::Color kFieldRest{1, 1, 1, 0.1f};

// Century years count only when 400 divides them: 2000 is a leap year, 1900 is not.
bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
// The month must be 1 to 12, because it indexes the table as m - 1.
int DaysIn(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// The order matters: the month is checked before DaysIn uses it as a table index. Only the time
// down to seconds is checked; the milliseconds are not.
bool Valid(const BirthDate& d) {
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= DaysIn(d.year, d.month) && d.hour >= 0 && d.hour < 24 && d.minute >= 0 && d.minute < 60 &&
           d.second >= 0 && d.second < 60;
}

void SetBackground(engine::SceneObject* o, engine::Color c) {
    if (auto* g = o ? o->GetComponent<engine::Graphic>() : nullptr)
        g->color = c;
}
void SetLabel(engine::SceneObject* o, engine::Color c) {
    if (auto* t = o ? o->GetComponentInChildren<engine::Text>(true) : nullptr)
        t->color = c;
}

// Falls back to the key itself, so a missing translation shows the key and not an empty text.
std::string Localised(const char* key) {
    return LauguageMgr::GetInstance().ShowText(key).value_or(key);
}

} // namespace

// The C library counts years from 1900 and months from 0, hence the two corrections. The time of
// day stays zero.
BirthDate BirthDate::Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string BirthDate::DayText() const {
    return fmt::format("{:04}-{:02}-{:02}", year, month, day);
}

void DatePicker::Start() {
    struct Button {
        const char* name;
        int years, months, days;
    };
    // Each child button is one step of one unit; a child that is not found is left out and the
    // others still work.
    for (Button s : {Button{"YearUp", 1, 0, 0}, Button{"YearDown", -1, 0, 0}, Button{"MonthUp", 0, 1, 0},
                     Button{"MonthDown", 0, -1, 0}, Button{"DayUp", 0, 0, 1}, Button{"DayDown", 0, 0, -1}})
        if (auto* o = sceneObject()->FindDescendant(s.name))
            EventTriggerListener::BindClick(o, this, [this, s] { Step(s.years, s.months, s.days); });
    // the field only shows the day the steps choose: no typed text reaches the server as a birthday
    if (inputField)
        inputField->SetReadOnly(true);
}

// For dates set by code: it clears the edited mark, which OnConfirm uses to tell a picked date
// from a merely displayed one.
void DatePicker::SetSelectedDate(const BirthDate& date) {
    m_date = date;
    m_edited = false;
    if (inputField)
        inputField->SetText(date.DayText());
}

std::string DatePicker::inputText() const {
    return inputField ? inputField->text() : m_date.DayText();
}

// Moves the date by one button's step. Year and month are settled first, then the day is cut to
// the length of the new month, so 31 January plus one month gives 28 or 29 February.
void DatePicker::Step(int years, int months, int days) {
    BirthDate d = m_date;
    d.year = std::clamp(d.year + years, 1900, 9999);
    // Counted from 0 here so that the wrap is plain arithmetic. December plus one gives 12: the
    // year gains 12 / 12 = 1 and the month becomes 1. January minus one gives -1: the year loses
    // one and the month becomes (-1 + 12) % 12 + 1 = 12.
    int month = d.month - 1 + months;
    d.year += month < 0 ? -1 : month / 12;
    d.month = (month % 12 + 12) % 12 + 1;
    d.day = std::min(d.day, DaysIn(d.year, d.month));
    // The day wraps inside its month and leaves month and year alone: one up from 31 January is 1
    // January, one down from 1 January is 31 January.
    d.day += days;
    if (d.day < 1)
        d.day = DaysIn(d.year, d.month);
    else if (d.day > DaysIn(d.year, d.month))
        d.day = 1;
    SetSelectedDate(d);
    // Must come after SetSelectedDate, which has just reset the mark to false.
    m_edited = true;
}

// Tidies the text in stages (zone marks, blanks, fractions of a second) and then tries a fixed
// list of formats. The first one that fits the whole text and gives a real calendar date wins.
std::optional<BirthDate> ZAVPersonPageEditorPanel::ParseBirthday(const std::string& stored) {
    std::string text = stored;
    for (const char* drop : {"+0800", "CST"})
        for (size_t at; (at = text.find(drop)) != std::string::npos;)
            text.erase(at, std::char_traits<char>::length(drop));
    // one blank between words, none around
    std::string clean;
    for (char c : text) {
        bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
        // Drops a blank at the start or after another blank. At most one can remain at the end,
        // which the loop below removes.
        if (blank && (clean.empty() || clean.back() == ' '))
            continue;
        clean += blank ? ' ' : c;
    }
    while (!clean.empty() && clean.back() == ' ')
        clean.pop_back();
    if (clean.empty())
        return std::nullopt;
    // fractions of a second: kept as milliseconds
    int millisecond = 0;
    // strptime has no field for fractions, so they are cut out first. The digit before the dot is
    // only the first test, as a date such as 2001.02.03 passes it too.
    if (auto dot = clean.rfind('.'); dot != std::string::npos && dot > 0 && std::isdigit(clean[dot - 1])) {
        size_t end = dot + 1;
        while (end < clean.size() && std::isdigit(static_cast<unsigned char>(clean[end])))
            ++end;
        size_t colon = clean.rfind(':', dot);
        // Takes the dot for a fraction only when exactly two characters stand between it and the
        // last colon. In 08:30:15.5 that holds, while 2001.02.03 has no colon and keeps its dots
        // for the %Y.%m.%d format.
        if (end > dot + 1 && colon != std::string::npos && dot - colon == 3) {
            // Padded or cut to three digits so that the number is in milliseconds: .5 becomes 500
            // and .123456 becomes 123.
            std::string digits = clean.substr(dot + 1, std::min<size_t>(3, end - dot - 1));
            while (digits.size() < 3)
                digits += '0';
            millisecond = std::stoi(digits);
            clean.erase(dot, end - dot);
        }
    }
    static const char* const formats[] = {"%Y-%m-%d %H:%M:%S", "%Y-%m-%dT%H:%M:%S", "%Y/%m/%d %H:%M:%S",
                                          "%Y-%m-%d %H:%M",    "%Y/%m/%d %H:%M",    "%Y-%m-%d",
                                          "%Y/%m/%d",          "%Y.%m.%d",          "%a %b %d %H:%M:%S %Y",
                                          "%b %d %Y",          "%d %b %Y"};
    for (const char* format : formats) {
        // Fresh for each format, so fields filled by a failed attempt do not leak into the next.
        std::tm tm{};
        // Day 0 fails Valid, so a day that was not read cannot pass as a date.
        tm.tm_mday = 0;
        const char* end = strptime(clean.c_str(), format, &tm);
        // The format has to use up the whole text. Without this, %Y-%m-%d would accept the start
        // of a longer text and drop the rest.
        if (!end || *end != '\0')
            continue;
        BirthDate d{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                    tm.tm_min,         tm.tm_sec,     millisecond};
        // strptime checks each field alone and lets 31 February through; Valid compares the day
        // with the length of the month.
        if (Valid(d))
            return d;
    }
    return std::nullopt;
}

BirthDate ZAVPersonPageEditorPanel::ConvertStringToDate(const std::string& text) {
    return ParseBirthday(text).value_or(BirthDate::Today());
}

void ZAVPersonPageEditorPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void ZAVPersonPageEditorPanel::Display() {
    BaseUIForm::Display();
    if (const auto* user = std::any_cast<User>(&UiFormData))
        UserInfo = *user;
    ZAVAnimationManager::Instance().SetPushAnimationWithScale(transform(), {1.5f, 1.5f, 1});
    Configure();
    // Configure has only chosen the object; this call paints all three choices and sets GenderTemp
    // to match. With no object it does nothing and GenderTemp keeps the stored gender.
    SelectSex(CurrentUserSex.get());
}

void ZAVPersonPageEditorPanel::ShowHeadImage(const std::string& url) {
    // Counted up before the early return, so a request with an empty address also makes pictures
    // still under way out of date.
    int shown = ++m_image;
    auto* loader = ImageLoaderManager::Instance();
    if (!loader || url.empty())
        return;
    loader->LoadCacheImageWithUrl(
        url, {this, [this, shown](const std::shared_ptr<engine::Texture2D>& t, int) {
                  // a later picture was asked for meanwhile
                  if (shown != m_image || !avatar || !t)
                      return;
                  avatar->sprite = engine::Sprite::Create(t, {0, 0, float(t->width()), float(t->height())},
                                                          {0.5f, 0.5f}, 100);
              }});
}

void ZAVPersonPageEditorPanel::Configure() {
    // The fields are filled from the session's user, not from the one that came with the form's
    // message.
    UserInfo = ZAVUserSessionManager::CurUser();
    // Set before the load starts, so the default picture stands there until the real one arrives,
    // or for good if none does.
    if (avatar)
        avatar->sprite = engine::Resources::LoadSprite("default_photos");
    // a default avatar chosen for the next save stays in view when the form shows again
    ShowHeadImage(!AvatarFileurl.empty() && !AvatarPath.empty() ? AvatarPath : UserInfo.headPhoto);
    if (userName)
        userName->SetText(UserInfo.nickName);
    if (Sign)
        Sign->SetText(UserInfo.intro);
    GenderTemp = UserInfo.gender;
    m_birthdayUnread = false;
    if (!UserInfo.birthday.empty() && datePicker) {
        auto parsed = ParseBirthday(UserInfo.birthday);
        // Remembered because the picker shows today in this case, and that date must not be taken
        // for the user's birthday.
        m_birthdayUnread = !parsed;
        datePicker->SetSelectedDate(parsed.value_or(BirthDate::Today()));
    }
    // Gender 2 is the male choice and 3 the female one; whatever else is stored falls to the
    // third.
    CurrentUserSex = UserInfo.gender == 2 ? MaleObj : UserInfo.gender == 3 ? FemaleObj : OtherObj;
    SetBackground(CurrentUserSex.get(), kChosen);
    BindHandlers();
}

void ZAVPersonPageEditorPanel::BindHandlers() {
    if (auto* root = GameRoot::Instance())
        if (auto* ime = root->Find("ImeManager"))
            m_ime = ime->GetComponent<ImeManager>();
    EventTriggerListener::BindClick(CloseBtnObj.get(), this, [this] {
        // The input method window is not part of this form, so closing the form has to hide it
        // separately.
        if (m_ime)
            m_ime->Hide();
        CloseUiFormWithModel(false);
    });
    EventTriggerListener::BindClick(ConfirmObj.get(), this, [this] { OnConfirm(); });
    for (engine::SceneObject* choice : {MaleObj.get(), FemaleObj.get(), OtherObj.get()}) {
        if (!choice)
            continue;
        auto* listener = EventTriggerListener::Get(choice);
        engine::Ref<engine::SceneObject> self(choice);
        engine::Ref<ZAVPersonPageEditorPanel> form(this);
        // These handlers go into the listener without an owner, so they hold Refs to the form and
        // the choice and test both on each call.
        listener->onEnter = [form, self](engine::SceneObject*) {
            // The current choice is left out, here and on exit: otherwise moving the pointer off
            // it would paint it as not chosen.
            if (form && self && form->CurrentUserSex.get() != self.get())
                SetBackground(self.get(), kChosen);
        };
        listener->onExit = [form, self](engine::SceneObject*) {
            if (form && self && form->CurrentUserSex.get() != self.get())
                SetBackground(self.get(), kOtherBackground);
        };
        EventTriggerListener::BindClick(choice, this, [this, self] { SelectSex(self.get()); });
    }
    for (ZAVInputField* field : {userName.get(), Sign.get()}) {
        if (!field)
            continue;
        auto* listener = EventTriggerListener::Get(field->sceneObject());
        engine::Ref<ZAVInputField> f(field);
        listener->onEnter = [f](engine::SceneObject*) {
            if (f)
                SetBackground(f->sceneObject(), kFieldHover);
        };
        listener->onExit = [f](engine::SceneObject*) {
            if (f)
                SetBackground(f->sceneObject(), kFieldRest);
        };
    }
    for (engine::SceneObject* o : {AvatarObj.get(), SelectAvatarObj.get()})
        EventTriggerListener::BindClick(o, this, [] {
            // the window itself sets the new head photo
            VESKChangeAvatarWindow::ShowChangeAvatarPanel([](const std::string&) {});
        });
}

void ZAVPersonPageEditorPanel::SelectSex(engine::SceneObject* choice) {
    if (!choice)
        return;
    // The reverse of the mapping in Configure, with 1 for the third choice. A stored gender
    // outside 1 to 3 therefore becomes 1 once that object is selected.
    GenderTemp = choice == FemaleObj.get() ? 3 : choice == MaleObj.get() ? 2 : 1;
    CurrentUserSex = choice;
    SetLabel(choice, kChosenLabel);
    SetBackground(choice, kChosen);
    for (engine::SceneObject* other : {MaleObj.get(), FemaleObj.get(), OtherObj.get()})
        if (other && other != choice) {
            SetBackground(other, kOtherBackground);
            SetLabel(other, kOtherLabel);
        }
}

void ZAVPersonPageEditorPanel::UpdateAvatarImageInfo(const std::string& imageUrl,
                                                     const std::string& photoId) {
    // Path and id are stored at once and only the picture waits 0.3 s, so a confirm in between
    // already sends the new avatar. The path is for display, the id is what OnConfirm sends.
    AvatarPath = imageUrl;
    AvatarFileurl = photoId;
    Invoke(
        "ShowChosenAvatar", [this, imageUrl] { ShowHeadImage(imageUrl); }, 0.3);
}

// Collects the changes and sends them in one request. An empty name stops the save before anything
// is sent; an empty introduction is sent as it is, which lets the user clear it.
void ZAVPersonPageEditorPanel::OnConfirm() {
    std::string name = userName ? userName->text() : std::string();
    if (name.empty()) {
        ZAVCommonTipView::OpenTipViewWithText("Verify_User_Name", nullptr, true);
        return;
    }
    std::vector<UpdateFiled> changes{UpdateFiled::NickName(name)};
    if (datePicker) {
        std::string birthday = datePicker->inputText();
        // a stored birthday that is no date is kept as the server has it unless the user picked one
        bool untouched = m_birthdayUnread && !datePicker->edited();
        // After an unread birthday the picker holds today's date, so its text goes out only if the
        // user has stepped it. Texts of two characters or fewer are not sent as a date.
        if (birthday.size() > 2 && !untouched)
            changes.push_back(UpdateFiled::Birthday(birthday));
    }
    changes.push_back(UpdateFiled::Introduction(Sign ? Sign->text() : std::string()));
    // -1 is the starting value, before the form has been filled from a user.
    if (GenderTemp != -1)
        changes.push_back(UpdateFiled::Gender(GenderTemp));
    // Decided now and captured, because the success handler clears AvatarFileurl before it needs
    // the answer.
    bool newHead = !AvatarFileurl.empty();
    if (newHead)
        changes.push_back(UpdateFiled::HeadPhoto(AvatarFileurl));
    // Read before the request goes out, so the refresh is told the address held before this save,
    // whatever the session's user holds by then.
    std::string previous = ZAVUserSessionManager::CurUser().headPhoto;
    // Both outcomes use the same delegate type with a string: the first is for success, the second
    // for failure.
    ZAVUserSessionManager::UpdateUserInfo(
        changes,
        OnRequestFailDelegate(this,
                              [this, newHead, previous](const std::string&) {
                                  CloseUiFormWithModel(false);
                                  // Cleared only on success. The next display then shows the
                                  // stored head photo and the next save does not send the same
                                  // avatar again; after a failure both stay for another try.
                                  AvatarPath.clear();
                                  AvatarFileurl.clear();
                                  if (newHead)
                                      HeadPhotoRefresh::Changed(previous);
                                  ZAVToastPanel::Show(Localised("update_success"));
                              }),
        OnRequestFailDelegate(this, [](const std::string& message) { ZAVToastPanel::Show(message); }));
}

} // namespace vr
