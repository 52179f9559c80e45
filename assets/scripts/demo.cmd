# A walk through one mission, headless: launch mission 1 from the menu, watch its clock,
# report the kills, see the mission-complete panel and its cash, then go on to mission 2.
echo == Main menu: launching mission 1 ==
call Canvas/MissionList/Mission1/BtnPlay:Button.click
frames 4
get PlayerPref.MissionNo
get PlayerPref.MissionName
get PlayerPref.MissionTask
get PlayerPref.TotalEnemy
echo == The mission clock runs (the title sequence plays meanwhile) ==
advance 5
get GP_Manager:GP_manager.GPMain.TxtTime.text
advance 60
get GP_Manager:GP_manager.GPMain.TxtTime.text
echo == Ten enemies go down, each one reported to the mission manager ==
set PlayerPref.KillEnemy 1
call GP_Manager:GP_manager.KillEnemy
set PlayerPref.KillEnemy 2
call GP_Manager:GP_manager.KillEnemy
set PlayerPref.KillEnemy 3
call GP_Manager:GP_manager.KillEnemy
set PlayerPref.KillEnemy 4
call GP_Manager:GP_manager.KillEnemy
set PlayerPref.KillEnemy 5
call GP_Manager:GP_manager.KillEnemy
get GP_Manager:GP_manager.GPMain.TxtKill.text
set PlayerPref.KillEnemy 6
call GP_Manager:GP_manager.KillEnemy
set PlayerPref.KillEnemy 7
call GP_Manager:GP_manager.KillEnemy
set PlayerPref.KillEnemy 8
call GP_Manager:GP_manager.KillEnemy
set PlayerPref.KillEnemy 9
call GP_Manager:GP_manager.KillEnemy
set PlayerPref.KillEnemy 10
call GP_Manager:GP_manager.KillEnemy
get GP_Manager:GP_manager.GPMain.TxtKill.text
echo == The tenth kill unlocked mission 2 at once ==
get pref.int:Total_unlock_levels
echo == Two seconds later: the mission-complete panel, the cash, time stopped ==
advance 2
get GP_Manager:GP_manager.GPGameCompleted.Gamecompleted.active
get GP_Manager:GP_manager.GPGameCompleted.TxtCash.text
get pref.int:TotalDoller
get pref.float:"Total Time Played"
get Time.scale
echo == Next mission ==
call Canvas/Gamecompleted/BtnNext:Button.click
frames 4
get PlayerPref.MissionNo
get PlayerPref.MissionName
get PlayerPref.TotalEnemy
get GP_Manager:GP_manager.GPMain.TxtKill.text
get Time.scale
echo == Mission 2 is under way ==
quit
