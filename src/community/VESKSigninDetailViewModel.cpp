/*
 * Collects one history page by page into DailyModel and raises LoadDataRequest after each page.
 * InitData starts a new list; LoadData then continues from the number of entries held, with
 * isCanLoadData as the lock against a second request.
 */
#include "community/VESKSigninDetailViewModel.h"

namespace vr {

void VESKSigninDetailViewModel::InitData() {
    ++m_listGeneration;
    // The reply that would have released the lock may belong to the old list and be dropped, so it
    // is released here.
    isCanLoadData = true;
    // A total of 1 over an empty list lets the first request pass the 0 >= total check; the reply
    // brings the real total.
    DailyModel.total = 1;
    DailyModel.pointsList.clear();
    LoadData();
}

void VESKSigninDetailViewModel::LoadData() {
    int loaded = static_cast<int>(DailyModel.pointsList.size());
    if (loaded >= DailyModel.total || !isCanLoadData)
        return;
    isCanLoadData = false;
    int generation = m_listGeneration;
    auto self = weak_from_this();
    // The page number follows from the entries held: 0 gives page 1, 40 gives page 3.
    VESKSigninModel::GetPointsDaily(
        Type, loaded / VESKSigninModel::kPageSize + 1,
        [self, generation](const PointsDailyModel& page) {
            auto vm = self.lock();
            // a page of the list shown before a tab switch belongs to no list now
            if (!vm || generation != vm->m_listGeneration)
                return;
            vm->DailyModel.total = page.total;
            vm->DailyModel.pointsList.insert(vm->DailyModel.pointsList.end(), page.pointsList.begin(),
                                             page.pointsList.end());
            // The lock is still held while the handlers run, so a LoadData they set off returns at
            // once.
            vm->LoadDataRequest.Raise();
            vm->isCanLoadData = true;
        },
        [self, generation](const std::string&) {
            if (auto vm = self.lock(); vm && generation == vm->m_listGeneration)
                vm->isCanLoadData = true;
        });
}

void VESKSigninDetailViewModel::OnClickCloseBtn() {
    if (closeWindow)
        closeWindow(IsMob);
}

} // namespace vr
