// The hundred quests: progress from the lifetime statistics, the ready count, the order of
// the rows and the claim, which pays once.
#include "MenuFixture.h"

#include "engine/ui/Slider.h"
#include "game/menu/Quest.h"

namespace {

// Writes lifetime statistics into the profile, starts the menu so that the quest list turns them
// into percentages, and checks the stored results, the rows and the claims. Statistics have to be
// stored before OpenMenu, because progress is worked out at the list's start and later changes
// aren't seen until the next one. A quest counts as ready from 100 percent, and a claimed one is
// stored as -120. The profile, the shared totals, the badge and the row order have to agree after
// each claim.
class QuestTest : public MenuTest {
public:
    Quest& List() { return On<Quest>("/Canvas/Quest/List"); }
    int Stored(int q) { return store().get_int(ProfileKey::TempPercentage(q)); }
    // Rows count from 1 and the sorted items from 0, so items[0] shows in Row(1) and items[99] in
    // Row(100).
    std::string Row(int n) { return "/Canvas/Quest/List/quest1 (" + std::to_string(n) + ")"; }
    void OpenQuests() {
        Click("/Canvas/MainMenu/BtnQuest");
        ASSERT_EQ(Anim().status, "Quest");
    }
};

TEST_F(QuestTest, EveryStatisticMovesItsQuests) {
    OpenMenu();
    // A copy, because the loop below tears the fixture down and the list goes with it.
    const std::vector<int> T = List().Target;
    ASSERT_EQ(T.size(), 100u);
    ASSERT_EQ(List().medal.size(), 100u);
    struct Case {
        const char* key;
        int quest; // a quest of the statistic's kind
    };
    const Case cases[] = {
        {"Total Enemies Kills In All Missions", 30},  {"Total HeadShot", 13},
        {"Total Enemies Kills By Weapon Sniper", 14}, {"Total Enemies Kills By Weapon Shotgun", 15},
        {"Total Enemies Kills By Weapon M4", 65},     {"Total Enemies Kills By Weapon AK47", 16},
        {"Total Enemies Kills By Weapon M1911", 66},  {"Total Enemies Kills By Weapon MP5", 17},
        {"Total Enemies Kills By Weapon FNP", 67},    {"Total Distance Shot", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Restarting the fixture keeps the previous case's statistic from adding progress to this
        // one.
        TearDown();
        SetUp();
        // An even target makes the statistic exactly one and a half times as large: 40 gives 60,
        // which is 150 percent. An odd 41 would give 61, which is 148 in whole percent, and the
        // check would fail.
        ASSERT_EQ(T[static_cast<size_t>(c.quest)] % 2, 0);
        store().set_int(c.key, T[static_cast<size_t>(c.quest)] * 3 / 2);
        OpenMenu(); // the list works progress out when it starts
        EXPECT_EQ(Stored(c.quest), 150);
        // The expected count is taken from the stored percentages, because the statistic also
        // moves other quests of its kind and those with smaller targets can be ready too.
        EXPECT_EQ(PlayerPref::TotalQuest, [&] {
            int ready = 0;
            for (int i = 0; i < 100; ++i)
                ready += Stored(i) >= 100;
            return ready;
        }());
        // Quests of the other kinds, and the other gun of a shared kind, stay at 0.
        for (int other : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 55, 56, 57}) {
            // The last digit gives the kind and the half of the list gives the gun. For quest 65,
            // quest 55 matches in both and is skipped, while quest 5 has the same digit but lies
            // below 50, so it must stay at 0.
            const bool sameStatistic = other % 10 == c.quest % 10 && (other < 50) == (c.quest < 50);
            if (!sameStatistic) {
                EXPECT_EQ(Stored(other), 0) << other;
            }
        }
    }
}

TEST_F(QuestTest, MinutesAndMissionShares) {
    store().set_float("Total Time Played", 119.f); // one whole minute
    // The two keys are spelled differently: the total has a space before the mission number and
    // the kill count has none.
    store().set_int("Total Enemy In Mission 3", 10);
    store().set_int("Total Enemies Kill In Mission3", 7);
    store().set_int("Total Enemy In Mission 12", 4);
    store().set_int("Total Enemies Kill In Mission12", 9); // more than the total: capped at 100
    OpenMenu();
    const int minuteTarget = List().Target[1];
    // One minute against the target in whole percent, rounded down: a target of 30 would give 3.
    EXPECT_EQ(Stored(1), 100 / minuteTarget);
    EXPECT_EQ(List().TaskText(1), "Loyalty Bonus  " + std::to_string(minuteTarget) + "(MINUTE)");
    // 7 of 10 enemies.
    EXPECT_EQ(Stored(22), 70);
    EXPECT_EQ(List().TaskText(22), "Clear Mission 3");
    EXPECT_EQ(Stored(18), 100); // quest 18 is mission 12
    EXPECT_EQ(List().TaskText(18), "Clear Mission 12");
    EXPECT_EQ(Stored(32), 0); // mission 4 never played
}

TEST_F(QuestTest, TaskTextsFollowTheKinds) {
    OpenMenu();
    Quest& q = List();
    auto T = [&](int i) { return std::to_string(q.Target[static_cast<size_t>(i)]); };
    EXPECT_EQ(q.QuestTask.size(), 100u);
    EXPECT_EQ(q.QuestTask[0], "Kill " + T(0) + " Enemyies");
    EXPECT_EQ(q.QuestTask[3], T(3) + " HeadShots");
    EXPECT_EQ(q.QuestTask[4], "Sniper [" + T(4) + "] Kills");
    // Kinds 5, 6 and 7 each cover two guns, split at quest 50: 45 is the shotgun and 55 the M4, 6
    // the AK-47 and 96 the M9, 47 the MP5 and 57 the FNP-90.
    EXPECT_EQ(q.QuestTask[45], "ShotGun [" + T(45) + "] Kills");
    EXPECT_EQ(q.QuestTask[55], "M4 [" + T(55) + "] Kills");
    EXPECT_EQ(q.QuestTask[6], "AK-47 [" + T(6) + "] Kills");
    EXPECT_EQ(q.QuestTask[96], "M9 [" + T(96) + "] Kills");
    EXPECT_EQ(q.QuestTask[47], "MP5 [" + T(47) + "] Kills");
    EXPECT_EQ(q.QuestTask[57], "FNP-90 [" + T(57) + "] Kills");
    EXPECT_EQ(q.QuestTask[99], "DISTANCE SHOT " + T(99) + "(METERS)");
    // The mission follows from the tens digit: plus 1 for quests ending in 2, so 92 is mission 10,
    // and plus 11 for those ending in 8, so 98 is mission 20.
    EXPECT_EQ(q.QuestTask[92], "Clear Mission 10");
    EXPECT_EQ(q.QuestTask[98], "Clear Mission 20");
}

TEST_F(QuestTest, TheListShowsTheMostAdvancedFirst) {
    OpenMenu();
    // The first start only serves to read the targets. The second OpenMenu recomputes progress
    // from the statistics stored in between.
    const int target30 = List().Target[30];
    store().set_int("Total Enemies Kills In All Missions", target30 * 3 / 2); // quest 30 at 150 %
    store().set_int("Total HeadShot", List().Target[3]);                      // quest 3 at 100 %
    OpenMenu();
    // The badge pads to two digits: 3 ready quests read "03" and 12 read "12".
    EXPECT_EQ(TextAt("/Canvas/MainMenu/QuestBadge/TxtTotalQuest"), [&] {
        int ready = 0;
        for (int i = 0; i < 100; ++i)
            ready += Stored(i) >= 100;
        return (ready < 10 ? "0" : "") + std::to_string(ready);
    }());
    OpenQuests();
    Quest& q = List();
    ASSERT_EQ(q.items.size(), 100u);
    for (size_t p = 1; p < q.items.size(); ++p) {
        EXPECT_GE(q.items[p - 1].Percentage, q.items[p].Percentage) << p;
        // Equal percentages are ordered by quest number, so the order of the rows is fully
        // determined.
        if (q.items[p - 1].Percentage == q.items[p].Percentage) {
            EXPECT_LT(q.items[p - 1].No, q.items[p].No) << p;
        }
    }
    // Row 1 shows the quest most advanced; a ready row offers its claim instead of the bar.
    const QuestItem& top = q.items[0];
    // At least 150 and not exactly, since another quest fed by the same statistic may have a
    // smaller target and be further along.
    EXPECT_GE(top.Percentage, 150);
    EXPECT_EQ(TextAt(Row(1) + "/Task"), top.Task);
    EXPECT_TRUE(Find(Row(1) + "/Claim")->active_self());
    EXPECT_FALSE(Find(Row(1) + "/slider_percentage")->active_self());
    // The row keeps its quest number and reward in the values of two sliders under the claim
    // button. The claim tests below rewrite them to present a different quest to the handler.
    EXPECT_FLOAT_EQ(On<eng::Slider>(Row(1) + "/Claim/No").value, static_cast<float>(top.No));
    EXPECT_FLOAT_EQ(On<eng::Slider>(Row(1) + "/Claim/Price").value, static_cast<float>(top.medal));
    EXPECT_EQ(TextAt(Row(1) + "/Text_medal"), "+" + std::to_string(top.medal));
    // The last rows are in progress at 0 %.
    EXPECT_EQ(TextAt(Row(100) + "/Txt_percent"), "0%");
    EXPECT_TRUE(Find(Row(100) + "/slider_percentage")->active_self());
    EXPECT_FALSE(Find(Row(100) + "/Claim")->active_self());
}

TEST_F(QuestTest, AClaimPaysOnceAndTheReadyCountNeverGoesBelowZero) {
    // Quests 12 and 22 ready: missions 2 and 3 cleared.
    for (int k : {2, 3}) {
        // 10 of 10 is exactly 100 percent, the lowest value that counts as ready.
        store().set_int(ProfileKey::TotalEnemyInMission(k), 10);
        store().set_int(ProfileKey::TotalEnemiesKillInMission(k), 10);
    }
    store().set_int("TotalMedal", 5);
    OpenMenu();
    EXPECT_EQ(PlayerPref::TotalQuest, 2);
    EXPECT_EQ(TextAt("/Canvas/MainMenu/QuestBadge/TxtTotalQuest"), "02");
    OpenQuests();
    // Both ready quests stand at 100, so the lower number comes first.
    ASSERT_EQ(List().items[0].No, 12);
    const int reward = List().medal[12];

    Click(Row(1) + "/Claim");
    EXPECT_EQ(store().get_int("TaskCompleted12"), 1);
    // The negative value marks the quest as claimed. It is below 100, so the quest drops out of
    // the ready count, and the rebuilt list shows it as -10, which sorts it below the rows at 0
    // percent.
    EXPECT_EQ(Stored(12), -120);
    EXPECT_EQ(Medals(), 5 + reward);
    EXPECT_EQ(PlayerPref::TotalMedal, 5 + reward);
    EXPECT_EQ(PlayerPref::TotalQuest, 1);
    EXPECT_EQ(TextAt("/Canvas/MainMenu/QuestBadge/TxtTotalQuest"), "01");
    // The rebuilt list puts the claimed quest last, marked completed.
    EXPECT_EQ(List().items.back().No, 12);
    EXPECT_EQ(List().items.back().Percentage, -10);
    EXPECT_TRUE(Find(Row(100) + "/Completed")->active_self());
    EXPECT_TRUE(Find(Row(100) + "/GOOD")->active_self());
    EXPECT_FALSE(Find(Row(100) + "/Text_medal")->active_self());
    Seconds(1.f);
    EXPECT_EQ(TextOf(Menu().OBQuest.TxtMedal), std::to_string(5 + reward));

    // The same claim again (its old row, a stale press) pays nothing.
    Menu().QuestTaskComplete(Find(Row(100) + "/Claim"));
    EXPECT_EQ(Medals(), 5 + reward);
    EXPECT_EQ(PlayerPref::TotalQuest, 1);

    // With quest 12 moved to the end, quest 22 has taken the first row.
    Click(Row(1) + "/Claim"); // quest 22
    EXPECT_EQ(store().get_int("TaskCompleted22"), 1);
    EXPECT_EQ(PlayerPref::TotalQuest, 0);
    EXPECT_EQ(TextAt("/Canvas/MainMenu/QuestBadge/TxtTotalQuest"), "00");
    const int medals = Medals();
    // Row 1 is made to carry the number of a quest already claimed. If the handler didn't check
    // for that, it would add medals again and take the ready count from 0 to -1.
    for (int again : {12, 22}) {
        auto& claim = *Find(Row(1) + "/Claim");
        On<eng::Slider>(Row(1) + "/Claim/No").set_value(static_cast<float>(again));
        Menu().QuestTaskComplete(&claim);
    }
    EXPECT_EQ(Medals(), medals);
    EXPECT_EQ(PlayerPref::TotalQuest, 0);

    // A later menu start keeps the claims and counts nothing ready.
    OpenMenu();
    EXPECT_EQ(PlayerPref::TotalQuest, 0);
    // The statistics still say 10 of 10, so a start that recomputed this quest would put it back
    // to 100 and make it claimable again.
    EXPECT_EQ(Stored(12), -120);
}

TEST_F(QuestTest, AQuestInProgressCannotBeClaimed) {
    store().set_int(ProfileKey::TotalEnemyInMission(2), 10);
    store().set_int(ProfileKey::TotalEnemiesKillInMission(2), 5);
    OpenMenu();
    OpenQuests();
    eng::SceneObject* claim = Find(Row(1) + "/Claim");
    On<eng::Slider>(Row(1) + "/Claim/No").set_value(12.f);
    // Quest 12 stands at 50 percent. With its number and a price of 50 in the row, a handler that
    // trusted the row would leave 50 medals instead of 0.
    On<eng::Slider>(Row(1) + "/Claim/Price").set_value(50.f);
    Menu().QuestTaskComplete(claim);
    EXPECT_EQ(store().get_int("TaskCompleted12"), 0);
    EXPECT_EQ(Medals(), 0);
    EXPECT_EQ(PlayerPref::TotalQuest, 0);
}

} // namespace
