// The game's process-wide state: which scene comes next, sound, the look the player has built, video
// unlocks and the screenshot counter. Plain variables, read and written on the main thread only, never
// saved: every launch starts from the values resetGlobals() gives them, also a second launch in the same
// process (Android keeps the game's library loaded after the player leaves with the back key).
#pragma once

#include <string>

class GeneratorClass;

// --- Navigation, sound and layout ---------------------------------------------------------------------
// Scene the loading screen opens next, by its number (levelNoOf, shell/scene_id.h): 0 home, 1 spa,
// 2 haldi, 3 makeup, 4 bride dress-up, 5 groom dress-up, 6 final scene, 7 level screen.
extern int LevelNo;
extern int MUSIC;    // 1 sound on, 0 off; effects play only while 1
extern int SNAP;     // screenshot counter: the newest photo is "screenshot<SNAP>.png"
extern int I5Height; // top-row offset, set by the home screen to its vertical factor x 80
extern std::string rate_link;
extern float SCALE_RATIO_X, SCALE_RATIO_Y, SCALE_RATIO; // window pixels per design unit, set at launch
extern GeneratorClass& Gen;

// --- Look selections: catalogue cell 0..8 (0 the default or no item) --------------------------------------
extern int EYEBROWNO, BLUSHERNO, EYESHADOWNO, MASKARA, LIPSNO, EYEBALLNO;
extern int HAIRNO, EARRINGNO, NECKLESSNO, NoseRingNO, BINDINO;
extern int DRESSNO, GROOMDRESSNO, TurbanNO;

// --- Makeup completion flags: 1 when the chosen colour counts as put on ---------------------------------
extern int EYEBROWDONE, BLUSHERDONE, EYESHADOWDONE, MASKARADONE, LIPSDONE;

// --- Colour values: slider percentages 0..100, shown as a hue of value x 2 pi / 100 --------------------
extern int NoseRingSliderVal, BindiSliderVal, NecklessSliderVal, EarringsSliderVal, TurbanSliderVal;
extern int DressSliderVal, GRoomDressSliderVal, HairSliderVal, MaskaraSliderVal, EyebrowSliderVal;

// --- Video unlocks: element i belongs to catalogue cell i; 1 once its video was asked for -----------------
constexpr int kVideoSlots = 20;
extern int Dressvideoadd[kVideoSlots], Hairvideoadd[kVideoSlots], Earringsvideoadd[kVideoSlots];
extern int Necklessvideoadd[kVideoSlots], Bindiveoadd[kVideoSlots], NoseRingvideoadd[kVideoSlots];
extern int Eyebrawvideoadd[kVideoSlots], Blushervideoadd[kVideoSlots], Eyeshadowvideoadd[kVideoSlots];
extern int Maskaravideoadd[kVideoSlots], Lipsvideoadd[kVideoSlots], Eyeballvideoadd[kVideoSlots];
extern int GroomDressvideoadd[kVideoSlots], GroomTurbanvideoadd[kVideoSlots];

// --- Markers that scenes set and nobody reads -------------------------------------------------------------
extern char is_level_tap, is_keyback_clicked, is_rect_load, dresscheck;

// Back to the launch values: at the start of every launch, and of every test case.
void resetGlobals();
