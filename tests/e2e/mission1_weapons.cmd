# The weapons in a mission: a fresh profile starts mission 1 with its primary gun (the
# M1911, slot 2) in hand, fires the magazine empty one press at a time, reloads from the
# reserve, switches to the secondary (the FNP, slot 3) and throws an off-hand grenade, which
# spends one of the stored grenades. The HUD's magazine label follows every step. The yard's
# soldiers stand beyond hearing of the gate, so nothing shoots back.
set PlayerPref.IsComeFromMenu false
set PlayerPref.AutoFire false
set pref.int:TotalGarnade 3
load 1
frames 2
advance 1.5
expect "FPS Player"/"Main Camera"/Weapons:PlayerWeapons.currentWeapon 2
expect "FPS Player"/"Main Camera"/Weapons:PlayerWeapons.CurrentWeaponBehaviorComponent "FPS Player"/"Main Camera"/Weapons/M1911
expect GP_Manager:GP_manager.GPMain.TxtAmmo.text "7/49"
expect PlayerPref.TotalGrenade 3
# Seven presses, one round each.
press Fire
frames 2
release Fire
frames 20
expect GP_Manager:GP_manager.GPMain.TxtAmmo.text "6/49"
press Fire
frames 2
release Fire
frames 20
expect GP_Manager:GP_manager.GPMain.TxtAmmo.text "5/49"
press Fire
frames 2
release Fire
frames 20
expect GP_Manager:GP_manager.GPMain.TxtAmmo.text "4/49"
press Fire
frames 2
release Fire
frames 20
expect GP_Manager:GP_manager.GPMain.TxtAmmo.text "3/49"
press Fire
frames 2
release Fire
frames 20
expect GP_Manager:GP_manager.GPMain.TxtAmmo.text "2/49"
press Fire
frames 2
release Fire
frames 20
expect GP_Manager:GP_manager.GPMain.TxtAmmo.text "1/49"
press Fire
frames 2
release Fire
frames 20
expect GP_Manager:GP_manager.GPMain.TxtAmmo.text "0/49"
# Nothing left in the magazine: another press fires nothing.
press Fire
frames 2
release Fire
frames 20
expect "FPS Player"/"Main Camera"/Weapons/M1911:WeaponBehavior.bulletsLeft 0
expect "NPC Manager":NPCRegistry.Npcs[4]:AI.heardPlayer false
# A reload fills the magazine from the reserve.
press Reload
frames 2
release Reload
advance 2.5
expect GP_Manager:GP_manager.GPMain.TxtAmmo.text "7/42"
press "Select Weapon 3"
frames 2
release "Select Weapon 3"
advance 2
expect "FPS Player"/"Main Camera"/Weapons:PlayerWeapons.currentWeapon 3
expect "FPS Player"/"Main Camera"/Weapons:PlayerWeapons.CurrentWeaponBehaviorComponent "FPS Player"/"Main Camera"/Weapons/FNP
expect GP_Manager:GP_manager.GPMain.TxtAmmo.text "15/90"
expect GP_Manager:GP_manager.GPMain.TxtGarnade.text "03"
press "Throw Grenade"
frames 2
release "Throw Grenade"
advance 2
expect pref.int:TotalGarnade 2
expect PlayerPref.TotalGrenade 2
expect "FPS Player"/"Main Camera"/Weapons:PlayerWeapons.currentWeapon 3
# Back to the secondary after the throw, its magazine untouched; the grenade count drops to
# a plain 2.
expect GP_Manager:GP_manager.GPMain.TxtAmmo.text "15/90"
expect GP_Manager:GP_manager.GPMain.TxtGarnade.text "2"
