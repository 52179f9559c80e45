# Mission 3 is timed: launched from the menu, its clock counts down three minutes; at 0:00
# the time-out kills the player and, a second later, the game over pays the attempt's cash,
# once, however long the clock stays at 0:00.
call Canvas/MissionList/Mission3/BtnPlay:Button.click
# The background load swaps the mission in at the end of the third frame.
frames 3
expect PlayerPref.MissionNo 3
expect PlayerPref.TotalEnemy 8
advance 30.5
expect PlayerPref.isExtraItemPick true
expect PlayerPref.DefuseBombTime 3
expect GP_Manager:GP_manager.GPMain.TxtTime.text "2:29"
advance 140
expect GP_Manager:GP_manager.GPMain.TxtTime.text "0:09"
advance 9
expect GP_Manager:GP_manager.GPMain.TxtTime.text "0:00"
expect "FPS Player":FPSPlayer.hitPoints 100
advance 1
expect "FPS Player":FPSPlayer.hitPoints -100
expect PlayerPref.IsGameOver true
expect GP_Manager:GP_manager.GPGameOver.GameOver.active false
expect pref.int:TotalDoller 0
advance 1
expect GP_Manager:GP_manager.GPGameOver.GameOver.active true
expect GP_Manager:GP_manager.GPGameOver.Cash.text "+12"
expect pref.int:TotalDoller 12
expect Time.scale 0
# Whatever lets time run again, the attempt stays paid once.
set Time.scale 1
advance 3
expect pref.int:TotalDoller 12
expect GP_Manager:GP_manager.GPGameCompleted.Gamecompleted.active false
