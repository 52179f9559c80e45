#pragma once
// The mission catalogue: one row per mission, every array indexed by mission number - 1.
// It sits in the menu (the mission cards and the launcher read it) and in every mission
// (the next-mission button reads it) on an object named "AllMissionInfo".
#include "engine/core/Component.h"

#include <string>
#include <vector>

class AllMissionInfo : public eng::Component {
public:
    std::vector<std::string> MissionName;
    std::vector<std::string> MissionTask;
    std::vector<std::string> MissionDate;
    std::vector<std::string> MissionLocation;
    std::vector<int> TotalKillInMission;

    // The number of missions: the common length of the arrays (the shortest one, should
    // the scene data disagree, so no row is read past its end).
    int MissionCount() const;
    // True when mission `mission` (from 1) has a row.
    bool HasMission(int mission) const { return mission >= 1 && mission <= MissionCount(); }
};
