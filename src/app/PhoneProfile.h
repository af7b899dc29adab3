// The phone profile of the app (`vidro --phone`): the phone canvas with its panel stack over the scenes,
// and the phone home opened in portrait once the main video scene stands.
#pragma once

namespace vr::app {

void StartPhoneProfile();
// Pages in real web views from now on, where the helper program is at hand.
bool UseRealWebViews();

} // namespace vr::app
