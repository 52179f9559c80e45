# A fresh profile with cash enough: open the shop, buy gun 2 (the MP5, 1500 cash), make it
# the primary weapon, and launch mission 1 from its card; the mission starts with gun 2 as
# its primary, in hand as weapon slot 4.
set pref.int:TotalDoller 5000
frames 1
call Canvas/MainMenu/BtnShop:Button.click
expect Menu:MM_Animation.status "Shop"
expect GunStage.active true
call Canvas/Shop/GunList/Gun2:Button.click
expect Canvas/Shop/TxtGunName:Text.text "MP5"
expect Canvas/Shop/Buy.active true
call Canvas/Shop/Buy:Button.click
expect Canvas/Windows/SWantoBuyGun.active true
call Canvas/Windows/SWantoBuyGun/BtnYes:Button.click
expect Canvas/Windows/SWantoBuyGun.active false
expect pref.int:IsGunBuyed2 1
expect pref.int:TotalDoller 3500
expect PlayerPref.TotalDoller 3500
call Canvas/Shop/Primary:Button.click
expect pref.int:Primary 2
expect pref.int:Secandary 1
expect PlayerPref.primarygun 2
advance 3.1
expect Canvas/Shop/TxtTotalDaller:Text.text "3500"
call Canvas/Shop/BtnBack:Button.click
expect Menu:MM_Animation.status "Menu"
expect Canvas/MainMenu/TxtCash:Text.text "3500"
call Canvas/MainMenu/BtnPlay:Button.click
expect Menu:MM_Animation.status "Levelselection"
call Canvas/MissionList/Mission1/BtnPlay:Button.click
expect Menu:Loading.is_open_scene true
expect Canvas/MissionList/Mission1/Slider.active true
frames 4
expect PlayerPref.MissionNo 1
expect PlayerPref.TotalEnemy 10
expect GP_Manager:GP_manager.GPMain.TxtKill.text "0/10"
expect PlayerPref.primarygun 2
expect PlayerPref.secondarygun 1
expect PlayerPref.TotalDoller 3500
# The bought gun is in hand once the player has drawn it: shop gun 2 is weapon slot 4.
advance 1
expect Weapons:PlayerWeapons.currentWeapon 4
expect PlayerPref.CurrentWeaponName "MP5"
