# flags: --ads unavailable --ad-key 5f3c9a1e
# With no video to show, the store's offers pay all the same; each adds to what the profile
# holds at the moment (an armour charge bought elsewhere is kept).
frames 1
call Canvas/MainMenu/BtnStore:Button.click
expect ADManager:ADManager.mediationAppKey "5f3c9a1e"
call Canvas/Store/VideoCash:Button.click
expect pref.int:TotalDoller 15
expect Canvas/Windows/RewardAds/RewardText:Text.text "Cash + 15"
expect Canvas/Store/TxtCash:Text.text "15"
call Canvas/Windows/RewardAds/BtnClose:Button.click
expect Canvas/Windows/RewardAds.active false
set pref.int:TotalArmor 6
call Canvas/Store/VideoArmor:Button.click
expect pref.int:TotalArmor 7
expect Canvas/Windows/RewardAds/armor.active true
expect Canvas/Windows/RewardAds/cash.active false
