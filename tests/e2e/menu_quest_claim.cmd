# Mission 2 cleared to the last enemy puts quest 12 ("Clear Mission 2") at 100 %: the menu
# counts it ready, its claim pays its medals once, and the ready count stays at 00.
set pref.int:"Total Enemy In Mission 2" 12
set pref.int:"Total Enemies Kill In Mission2" 12
load 0
frames 1
expect pref.int:"Temp_percentage =12" 100
expect PlayerPref.TotalQuest 1
expect Canvas/MainMenu/QuestBadge/TxtTotalQuest:Text.text "01"
call Canvas/MainMenu/BtnQuest:Button.click
expect Canvas/Quest/List/"quest1 (1)"/Task:Text.text "Clear Mission 2"
expect Canvas/Quest/List/"quest1 (1)"/Claim.active true
call Canvas/Quest/List/"quest1 (1)"/Claim:Button.click
expect pref.int:TaskCompleted12 1
expect pref.int:"Temp_percentage =12" -120
expect pref.int:TotalMedal 3
expect PlayerPref.TotalQuest 0
expect Canvas/MainMenu/QuestBadge/TxtTotalQuest:Text.text "00"
expect Canvas/Quest/List/"quest1 (100)"/Completed.active true
call Menu:MM_manager.QuestTaskComplete Canvas/Quest/List/"quest1 (100)"/Claim
expect pref.int:TotalMedal 3
expect PlayerPref.TotalQuest 0
