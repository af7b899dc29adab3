// One work card of a person page's work tab: cover, title, duration, views, the review state of own
// works, and the delete icon on the author's own-works tab.
#pragma once

#include "community/person/PersonRecords.h"
#include "engine/core/ComponentRegistry.h"
#include "player/lists/VidroVideoItemInfo.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {

class ZAVPersonPageVideoListItem final : public engine::Component {
public:
    using DeleteWorkDelegate = std::function<void(const std::string& workId, int index)>;

    void Init();
    bool IsInitialised() const { return m_initialised; }
    void UpdateItemWithWork(const std::shared_ptr<VidroVideoItemInfo>& entry,
                            const std::vector<ZAVUserWork>& works, int index, int listType);
    void OnClickDeleteButton();
    // "01:05", or "1:02:05" from an hour on.
    static std::string DurationText(std::int64_t milliseconds);

    std::shared_ptr<VidroVideoItemInfo> _currentWorkInfo;
    int _itemIndex{-1};
    std::string _imagePath;
    DeleteWorkDelegate deleteWorkHandler;
    std::function<void(int index)> playHandler;

    void OnEnable() override;

    static void Describe(engine::TypeBuilder<ZAVPersonPageVideoListItem>&) {}

private:
    engine::SceneObject* Obj(const char* name) const;
    bool m_initialised{false};
    bool m_boundHidden{false};
};

} // namespace vr
