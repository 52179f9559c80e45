/*
 * Registers the catalogue's arrays for scene data and derives the mission count that HasMission
 * checks against.
 */
#include "game/mission/AllMissionInfo.h"

#include "engine/core/Reflection.h"

#include <algorithm>

namespace {

const eng::ComponentRegistration<AllMissionInfo> reg("AllMissionInfo", [](auto& t) {
    t.field("MissionName", &AllMissionInfo::MissionName)
        .field("MissionTask", &AllMissionInfo::MissionTask)
        .field("MissionDate", &AllMissionInfo::MissionDate)
        .field("MissionLocation", &AllMissionInfo::MissionLocation)
        .field("TotalKillInMission", &AllMissionInfo::TotalKillInMission);
});

} // namespace

int AllMissionInfo::MissionCount() const {
    // Arrays of 20, 20, 19, 20 and 20 entries give 19, so mission 20 has no row; one empty array
    // gives 0.
    size_t n = std::min({MissionName.size(), MissionTask.size(), MissionDate.size(), MissionLocation.size(),
                         TotalKillInMission.size()});
    return static_cast<int>(n);
}
