# After the last mission of the campaign the next-mission button goes home: the menu loads
# with time running and the unlock count stays within the campaign.
call Canvas/MissionList/Mission3/BtnPlay:Button.click
frames 4
set PlayerPref.ExtraTask_achivement 2
set PlayerPref.KillEnemy 8
call GP_Manager:GP_manager.KillEnemy
advance 2.1
expect GP_Manager:GP_manager.GPGameCompleted.Gamecompleted.active true
expect pref.int:TotalDoller 28
expect pref.int:Total_unlock_levels 4
call Canvas/Gamecompleted/BtnNext:Button.click
frames 4
expect Menu:Loading.is_open_scene false
expect Time.scale 1
expect PlayerPref.MissionNo 3
expect pref.int:Total_unlock_levels 4
advance 5
expect Time.scale 1
expect pref.int:TotalDoller 28
