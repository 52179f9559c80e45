#pragma once
// The quest list, on the quest screen's list object; the list's children are the quest
// rows, named "quest1 (1)", "quest1 (2)", ... in child order. One hundred long-term goals
// measured against the lifetime statistics the missions keep in the profile: kills,
// minutes played, head shots, kills per gun, distance shots, and the share of enemies
// killed in each of the first twenty missions.
//
// Quest i's kind is i mod 10 (and, for the gun kinds, whether i < 50). When the list starts
// it works out every unclaimed quest's progress in percent, stores it, and counts the
// quests ready to claim (100 % or more) into PlayerPref.TotalQuest. resetQuest shows the
// rows, most advanced first; claimed quests list at -10 %, last. The claim itself is
// MM_manager.QuestTaskComplete.
#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace eng {
class Text;
}

struct QuestItem {
    int No = 0;         // quest number, 0 to 99
    int Percentage = 0; // progress in percent; -10 once claimed
    int Original_Percentage = 0;
    int medal = 0; // reward
    std::string Task;
};

class Quest : public eng::Component {
public:
    static constexpr int Count = 100;

    std::vector<QuestItem> items;
    std::vector<eng::Ref<eng::SceneObject>> quest;
    std::vector<eng::Ref<eng::Text>> TxtTarget;
    std::vector<int> percentage_acievement;
    bool isRestData = true;
    std::vector<int> Percentage_accievemetn;
    std::vector<int> medal;             // reward of each quest
    std::vector<std::string> QuestTask; // built at start
    std::vector<int> Target;            // goal number of each quest
    int totalquest = 0;
    eng::Ref<eng::Text> TextTotalQuest;

    void resetQuest();
    void LogItems(std::string title);

    // The task text and the progress (percent) of quest `i` for the given statistics.
    struct Statistics {
        int kills = 0, headShots = 0, distance = 0;
        float secondsPlayed = 0;
        int sniper = 0, m4 = 0, ak47 = 0, shotgun = 0, m1911 = 0, mp5 = 0, fnp = 0;
        int bestKills[21] = {}, enemies[21] = {}; // by mission 1..20
    };
    static Statistics ReadStatistics();
    std::string TaskText(int i) const;
    int Progress(int i, const Statistics& s) const;

    void awake() override;

private:
    // Goes through the rows in child order, calling `row(object, quest number)` for each.
    template <class F>
    void ForEachRow(F&& row);
    int TargetOf(int i) const;
};
