/*
 * Defines the shared game state and states its starting values twice: in the initialisers, which a
 * new process gets, and in a reset that assigns the same values again. The two lists must stay in
 * step, so a global added or an initial value changed here needs the same edit in the reset. The
 * tall-screen values are laid over these, so a reset undoes them.
 */
#include "app/Globals.h"

int WhichLevel = 1;
int music = 1;
int effects = 1;
bool isIphone5 = false;
int I5_Width = 0;
float Hight_Add = 80;
float BtnScaleY = 1.0f;
bool isIphone6 = false;
bool isIphone = false;
float ScalePixels = 100;
bool Is_Story_Popup = false;
bool IsPhoto_Repair_Part2 = false;
bool Phase20_Juice_Starting_Popup = true;
int Selected_View = 0;
int Character_Direction = 0;
bool isFirstTimeScale = false;
std::string MoreAppPath;
bool isMoreAppShowFromService = false;
bool isshowFullAdAtLevelScreenFromService = false;
MoreAppBTNCommon* MoreBTNExit = nullptr;
int LanguageID = 13;
engine::ValueMap towerPositions;

int SetHair = -1, SetBlush = -1, SetEyeLash = -1, SetEyeShadow = -1, SetLipstick = -1, SetEarring = -1,
    SetNeckless = -1, SetCrown = -1, SetScarf = -1, SetDress = -1, SetHandGlove = -1, SetPurse = -1,
    SetStocking = -1, SetSandal = -1;
float SetColorHair = 0, SetColorEarring = 0, SetColorNackless = 0, SetColorCrown = 0, SetColorScarf = 0,
      SetColorDress = 0, SetColorHandGlove = 0, SetColorPurse = 0, SetColorStocking = 0, SetColorSandal = 0;

void resetGameGlobals() {
    WhichLevel = 1;
    music = 1;
    effects = 1;
    isIphone5 = false;
    I5_Width = 0;
    Hight_Add = 80;
    BtnScaleY = 1.0f;
    isIphone6 = false;
    isIphone = false;
    ScalePixels = 100;
    Is_Story_Popup = false;
    IsPhoto_Repair_Part2 = false;
    Phase20_Juice_Starting_Popup = true;
    Selected_View = 0;
    Character_Direction = 0;
    isFirstTimeScale = false;
    MoreAppPath.clear();
    isMoreAppShowFromService = false;
    isshowFullAdAtLevelScreenFromService = false;
    // Only the pointer is dropped; the button itself is not deleted here.
    MoreBTNExit = nullptr;
    LanguageID = 13;
    towerPositions.clear();
    SetHair = SetBlush = SetEyeLash = SetEyeShadow = SetLipstick = SetEarring = SetNeckless = SetCrown = SetScarf =
        SetDress = SetHandGlove = SetPurse = SetStocking = SetSandal = -1;
    SetColorHair = SetColorEarring = SetColorNackless = SetColorCrown = SetColorScarf = SetColorDress =
        SetColorHandGlove = SetColorPurse = SetColorStocking = SetColorSandal = 0;
}

// Plain assignments, so a second call changes nothing more. Call it after a reset, not before,
// since the reset puts these three back to false, 0 and 1.
void applyTallScreenLayout() {
    isIphone5 = true;
    I5_Width = 132;
    BtnScaleY = 0.8f;
}
