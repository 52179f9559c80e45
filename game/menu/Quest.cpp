/*
 * Turns lifetime statistics from the profile into percentages for one hundred quests and shows
 * them as a sorted list. On awake the statistics are read once, the progress of each unclaimed
 * quest is stored, and the finished ones that have a row are counted. resetQuest later builds its
 * items from those stored percentages, so awake has to run first, and LogItems writes the sorted
 * items into the rows. The rows themselves are not reordered: position p in items belongs to
 * position p in quest.
 */
#include "game/menu/Quest.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/store/ProfileStore.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/mission/PlayerPref.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

const eng::RecordRegistration<QuestItem> itemReg("QuestItem", [](auto& t) {
    t.field("No", &QuestItem::No)
        .field("Percentage", &QuestItem::Percentage)
        .field("Original_Percentage", &QuestItem::Original_Percentage)
        .field("medal", &QuestItem::medal)
        .field("Task", &QuestItem::Task);
});

const eng::ComponentRegistration<Quest> reg("Quest", [](auto& t) {
    t.field("items", &Quest::items)
        .field("quest", &Quest::quest)
        .field("TxtTarget", &Quest::TxtTarget)
        .field("percentage_acievement", &Quest::percentage_acievement)
        .field("isRestData", &Quest::isRestData)
        .field("Percentage_accievemetn", &Quest::Percentage_accievemetn)
        .field("medal", &Quest::medal)
        .field("QuestTask", &Quest::QuestTask)
        .field("Target", &Quest::Target)
        .field("totalquest", &Quest::totalquest)
        .field("TextTotalQuest", &Quest::TextTotalQuest)
        .op("resetQuest", &Quest::resetQuest)
        .op("LogItems", &Quest::LogItems);
});

eng::ProfileStore& Profile() {
    return eng::Engine::current().store();
}

bool Claimed(int i) {
    return Profile().get_int(ProfileKey::TaskCompleted(i)) != 0;
}

// count × 100 ÷ target, truncated; 0 for a target of 0. Not capped: a quest can stand
// above 100 %.
int Percent(long long count, int target) {
    if (target == 0) return 0;
    // The product is formed in long long because a 32-bit int would overflow: 30,000,000 × 100 is
    // already past its range. With 37 of 50 the result is 74.
    long long p = count * 100 / target;
    return static_cast<int>(std::clamp<long long>(p, INT_MIN, INT_MAX));
}

// Best kills of a mission against its enemy total, within -10..100; 0 for a mission whose
// enemy total was never stored.
int MissionShare(int best, int enemies) {
    if (enemies == 0) return 0;
    // The cap stops a mission quest at 100: 7 of 20 gives 35, while 25 of 20 would give 125 and is
    // held at 100.
    return std::clamp(Percent(best, enemies), -10, 100);
}

std::string TwoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

void Show(eng::SceneObject* row, std::string_view child, bool on) {
    if (eng::SceneObject* c = row->find_child(child)) c->set_active(on);
}

template <class T>
T* ChildComponent(eng::SceneObject* obj, std::string_view name) {
    eng::SceneObject* c = obj ? obj->find_child(name) : nullptr;
    return c ? c->get_component<T>() : nullptr;
}

} // namespace

// A missing goal number reads as 0, which the kinds measured against a goal turn into 0 % progress
// instead of a division by zero.
int Quest::TargetOf(int i) const {
    return i >= 0 && i < static_cast<int>(Target.size()) ? Target[static_cast<size_t>(i)] : 0;
}

std::string Quest::TaskText(int i) const {
    const std::string T = std::to_string(TargetOf(i));
    const bool first = i < 50;
    // The last digit picks the kind and the tens vary it: quest 37 is an MP5 quest, quest 87 an
    // FNP-90 one. Progress splits i the same way, so a change here needs the same change there.
    switch (i % 10) {
    case 0:
        return "Kill " + T + " Enemyies";
    case 1:
        return "Loyalty Bonus  " + T + "(MINUTE)";
    case 2:
        return "Clear Mission " + std::to_string(i / 10 + 1);
    case 3:
        return T + " HeadShots";
    case 4:
        return "Sniper [" + T + "] Kills";
    case 5:
        return (first ? "ShotGun [" : "M4 [") + T + "] Kills";
    case 6:
        return (first ? "AK-47 [" : "M9 [") + T + "] Kills";
    case 7:
        return (first ? "MP5 [" : "FNP-90 [") + T + "] Kills";
    case 8:
        return "Clear Mission " + std::to_string(i / 10 + 11);
    default:
        return "DISTANCE SHOT " + T + "(METERS)";
    }
}

Quest::Statistics Quest::ReadStatistics() {
    eng::ProfileStore& store = Profile();
    Statistics s;
    s.kills = store.get_int(ProfileKey::TotalEnemiesKillsInAllMissions);
    s.headShots = store.get_int(ProfileKey::TotalShotArea("HeadShot"));
    s.secondsPlayed = store.get_float(ProfileKey::TotalTimePlayed);
    s.distance = store.get_int(ProfileKey::TotalDistanceShot);
    s.sniper = store.get_int(ProfileKey::TotalEnemiesKillsByWeapon("Sniper"));
    s.m4 = store.get_int(ProfileKey::TotalEnemiesKillsByWeapon("M4"));
    s.ak47 = store.get_int(ProfileKey::TotalEnemiesKillsByWeapon("AK47"));
    s.shotgun = store.get_int(ProfileKey::TotalEnemiesKillsByWeapon("Shotgun"));
    s.m1911 = store.get_int(ProfileKey::TotalEnemiesKillsByWeapon("M1911"));
    s.mp5 = store.get_int(ProfileKey::TotalEnemiesKillsByWeapon("MP5"));
    s.fnp = store.get_int(ProfileKey::TotalEnemiesKillsByWeapon("FNP"));
    // Missions count from 1, so entry 0 stays at zero and Progress can index with the mission
    // number directly.
    for (int k = 1; k <= 20; ++k) {
        s.bestKills[k] = store.get_int(ProfileKey::TotalEnemiesKillInMission(k));
        s.enemies[k] = store.get_int(ProfileKey::TotalEnemyInMission(k));
    }
    return s;
}

int Quest::Progress(int i, const Statistics& s) const {
    const int T = TargetOf(i);
    const bool first = i < 50;
    switch (i % 10) {
    case 0:
        return Percent(s.kills, T);
    case 1: {
        if (T == 0) return 0;
        // Only full minutes count: 3599 seconds are 59 minutes, and against a goal of 60 that is
        // 98.3, cut to 98.
        const double minutes = std::floor(static_cast<double>(s.secondsPlayed) / 60.0);
        return static_cast<int>(
            std::clamp(std::trunc(minutes * 100.0 / T), double(INT_MIN), double(INT_MAX)));
    }
    case 2: {
        const int k = i / 10 + 1;
        return MissionShare(s.bestKills[k], s.enemies[k]);
    }
    case 3:
        return Percent(s.headShots, T);
    case 4:
        return Percent(s.sniper, T);
    case 5:
        return Percent(first ? s.shotgun : s.m4, T);
    case 6:
        return Percent(first ? s.ak47 : s.m1911, T);
    case 7:
        return Percent(first ? s.mp5 : s.fnp, T);
    case 8: {
        // For quests 0 to 99 this gives missions 11 to 20, inside the 21 entries; quest 108 would
        // give 21 and read past them.
        const int k = i / 10 + 11;
        return MissionShare(s.bestKills[k], s.enemies[k]);
    }
    default:
        return Percent(s.distance, T);
    }
}

// The expected name advances only on a match, so other children are passed over. With children
// "quest1 (1)", "quest1 (3)", "quest1 (2)" the rows found are 1 and 2, because 3 came before its
// turn. Afterwards totalquest holds the number of rows found.
template <class F>
void Quest::ForEachRow(F&& row) {
    totalquest = 0;
    std::string name;
    for (eng::SceneObject* child : object().children()) {
        if (totalquest >= Count) break;
        name = "quest1 (" + std::to_string(totalquest + 1) + ")";
        if (child->name() != name) continue;
        row(child, totalquest);
        ++totalquest;
    }
}

void Quest::awake() {
    QuestTask.assign(Count, {});
    for (int i = 0; i < Count; ++i)
        QuestTask[static_cast<size_t>(i)] = TaskText(i);

    eng::ProfileStore& store = Profile();
    const Statistics stats = ReadStatistics();
    for (int i = 0; i < Count; ++i) {
        // A claimed quest keeps its last stored percentage, so readers have to check Claimed
        // first.
        if (Claimed(i)) continue;
        const std::string key = ProfileKey::TempPercentage(i);
        const int progress = Progress(i, stats);
        // Writes only a missing or changed value, so an unchanged entry is not rewritten; a
        // progress of 0 is still stored the first time.
        if (!store.has_key(key) || store.get_int(key) != progress) store.set_int(key, progress);
    }

    PlayerPref::TotalQuest = 0;
    items.clear();
    quest.clear();
    ForEachRow([&](eng::SceneObject* row, int i) {
        // Reads the values stored just above, so this pass must follow that loop. Above 99 is the
        // same limit as the 100 at which LogItems offers the claim.
        if (!Claimed(i) && store.get_int(ProfileKey::TempPercentage(i)) > 99) ++PlayerPref::TotalQuest;
        quest.push_back(row);
        items.push_back(QuestItem{i, 0, 0, 0, {}});
    });
    // The pass only counts.
    items.clear();
    quest.clear();
    if (TextTotalQuest) TextTotalQuest->text = TwoDigits(PlayerPref::TotalQuest);
}

void Quest::resetQuest() {
    items.clear();
    quest.clear();
    eng::ProfileStore& store = Profile();
    ForEachRow([&](eng::SceneObject* row, int i) {
        QuestItem item;
        item.No = i;
        // LogItems sees only the item, so the claimed state travels as a negative percentage.
        item.Percentage = Claimed(i) ? -10 : store.get_int(ProfileKey::TempPercentage(i));
        item.Task = i < static_cast<int>(QuestTask.size()) ? QuestTask[static_cast<size_t>(i)] : TaskText(i);
        item.medal = i < static_cast<int>(medal.size()) ? medal[static_cast<size_t>(i)] : 0;
        quest.push_back(row);
        items.push_back(std::move(item));
    });
    // Equal percentages keep quest order: 40, 100, -10, 100 for quests 0 to 3 lists as 1, 3, 0, 2.
    std::stable_sort(items.begin(), items.end(),
                     [](const QuestItem& a, const QuestItem& b) { return a.Percentage > b.Percentage; });
    LogItems("");
    if (TextTotalQuest) TextTotalQuest->text = TwoDigits(PlayerPref::TotalQuest);
}

void Quest::LogItems(std::string) {
    for (size_t p = 0; p < items.size() && p < quest.size(); ++p) {
        eng::SceneObject* row = quest[p].get();
        if (!row) continue;
        const QuestItem& item = items[p];
        // A row may still show another quest from an earlier call, so its parts are first put back
        // to the open look before the percentage decides.
        Show(row, "slider_percentage", true);
        Show(row, "Txt_percent", true);
        Show(row, "Completed", false);
        Show(row, "GOOD", false);
        Show(row, "Text_medal", true);
        Show(row, "Claim", false);
        if (auto* t = ChildComponent<eng::Text>(row, "Txt_percent"))
            t->text = std::to_string(item.Percentage) + "%";
        if (auto* t = ChildComponent<eng::Text>(row, "Text_medal"))
            t->text = "+" + std::to_string(item.medal);
        eng::SceneObject* claim = row->find_child("Claim");
        // After sorting, a row's position no longer tells its quest, so the claim object carries
        // the quest number and the reward as slider values.
        if (auto* s = ChildComponent<eng::Slider>(claim, "No")) s->set_value(static_cast<float>(item.No));
        if (auto* s = ChildComponent<eng::Slider>(claim, "Price"))
            s->set_value(static_cast<float>(item.medal));
        if (auto* s = ChildComponent<eng::Slider>(row, "slider_percentage"))
            s->set_value(static_cast<float>(item.Percentage));
        if (auto* t = ChildComponent<eng::Text>(row, "Task")) t->text = item.Task;
        if (item.Percentage >= 100) {
            Show(row, "slider_percentage", false);
            Show(row, "Txt_percent", false);
            Show(row, "Claim", true);
        } else if (item.Percentage < 0) {
            Show(row, "slider_percentage", false);
            Show(row, "Txt_percent", false);
            Show(row, "Completed", true);
            Show(row, "GOOD", true);
            Show(row, "Text_medal", false);
        } else {
            Show(row, "Completed", false);
            Show(row, "slider_percentage", true);
            Show(row, "Txt_percent", true);
        }
    }
}
