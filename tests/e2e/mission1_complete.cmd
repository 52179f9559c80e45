# Mission 1 completes on its tenth reported kill: the mission-complete panel two seconds
# later, 10 x 2 + 12 = 32 cash, and mission 2 unlocked.
load 1
# One frame lets the mission start (its manager resets the attempt's counters).
frames 1
expect PlayerPref.TotalEnemy 10
set PlayerPref.KillEnemy 10
call GP_Manager:GP_manager.KillEnemy
expect GP_Manager:GP_manager.GPMain.TxtKill.text "10/10"
expect pref.int:Total_unlock_levels 2
expect GP_Manager:GP_manager.GPGameCompleted.Gamecompleted.active false
advance 2
expect GP_Manager:GP_manager.GPGameCompleted.Gamecompleted.active true
expect GP_Manager:GP_manager.GPGameCompleted.TxtCash.text "+32"
expect GP_Manager:GP_manager.GPGameOver.GameOver.active false
expect pref.int:TotalDoller 32
expect pref.int:Total_unlock_levels 2
expect PlayerPref.IsGameOver true
expect Time.scale 0
