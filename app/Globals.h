#pragma once
// The game-wide state shared between scenes. Plain globals of the process, touched only on the
// main thread; none of it is stored, every launch starts from these initial values.
#include <string>

#include "engine/base/Value.h"

class MoreAppBTNCommon;

namespace engine {
class Ref;
}

// current level, 1 to 20
extern int WhichLevel;
// music and voice switches: 1 on, 0 off
extern int music;
extern int effects;
// tall-screen layout flag and its vertical offset (set at start-up on every device)
extern bool isIphone5;
extern int I5_Width;
// vertical offset, chiefly for the story character
extern float Hight_Add;
// vertical squeeze of the breakfast level's layer
extern float BtnScaleY;
// the frame at start-up had one of four exact sizes
extern bool isIphone6;
// never set
extern bool isIphone;
// banner reference height from the host
extern float ScalePixels;
// a level's story popup is running
extern bool Is_Story_Popup;
// the second scene of level 16 is active
extern bool IsPhoto_Repair_Part2;
// the first request of the juice level is a juice
extern bool Phase20_Juice_Starting_Popup;
// which nail-art scene runs: 1 hands, 2 feet
extern int Selected_View;
// the gym's exercise
extern int Character_Direction;
// the one-time squeeze of the first main menu is done
extern bool isFirstTimeScale;
// cross-promotion state fed by host callbacks
extern std::string MoreAppPath;
extern bool isMoreAppShowFromService;
extern bool isshowFullAdAtLevelScreenFromService;
// the promotion button of the exit popup that is open
extern MoreAppBTNCommon* MoreBTNExit;
// column of the language table
extern int LanguageID;
// the language table loaded at start-up (never consulted)
extern engine::ValueMap towerPositions;

// make-up and dress-up choices shared by levels 5 and 10: item indices (-1 none) ...
extern int SetHair, SetBlush, SetEyeLash, SetEyeShadow, SetLipstick, SetEarring, SetNeckless, SetCrown,
    SetScarf, SetDress, SetHandGlove, SetPurse, SetStocking, SetSandal;
// ... and hues in radians (0 = the picture's own colour)
extern float SetColorHair, SetColorEarring, SetColorNackless, SetColorCrown, SetColorScarf, SetColorDress,
    SetColorHandGlove, SetColorPurse, SetColorStocking, SetColorSandal;

/// Puts every global back to its initial value (what a fresh process starts with).
void resetGameGlobals();

/// The tall-screen layout start-up fixes on every device: `isIphone5`, `I5_Width` 132 and the
/// breakfast level's squeeze `BtnScaleY` 0.8. Tests of level scenes set it the same way.
void applyTallScreenLayout();
