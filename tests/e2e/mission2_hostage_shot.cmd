# Mission 2 holds a hostage among its enemies. A shot into the hostage loses the mission two
# seconds later: the game-over panel, the attempt's 12 cash, and no way to win it after.
set PlayerPref.IsComeFromMenu false
load 2
frames 2
expect Hostage:Hostage.behavior "default"
expect Hostage:Hostage.isDead false
call Hostage:Hostage.Die
expect Hostage:Hostage.isDead true
advance 1.9
expect GP_Manager:GP_manager.GPGameOver.GameOver.active false
advance 0.2
expect GP_Manager:GP_manager.GPGameOver.GameOver.active true
expect GP_Manager:GP_manager.GPGameOver.Cash.text "+12"
expect pref.int:TotalDoller 12
# Kills reported after the fatal shot complete nothing.
set PlayerPref.KillEnemy 20
call GP_Manager:GP_manager.KillEnemy
set Time.scale 1
advance 3
expect GP_Manager:GP_manager.GPGameCompleted.Gamecompleted.active false
expect pref.int:Total_unlock_levels 1
