#include "app/globals.h"

#include <algorithm>

#include "app/settings.h"
#include "common/generator_class.h"

// Defined without values: resetGlobals() holds the launch values, the one place that lists them.
int LevelNo, MUSIC, SNAP, I5Height;
std::string rate_link;
float SCALE_RATIO_X, SCALE_RATIO_Y, SCALE_RATIO;

GeneratorClass& Gen = GeneratorClass::instance();

int EYEBROWNO, BLUSHERNO, EYESHADOWNO, MASKARA, LIPSNO, EYEBALLNO;
int HAIRNO, EARRINGNO, NECKLESSNO, NoseRingNO, BINDINO;
int DRESSNO, GROOMDRESSNO, TurbanNO;

int EYEBROWDONE, BLUSHERDONE, EYESHADOWDONE, MASKARADONE, LIPSDONE;

int NoseRingSliderVal, BindiSliderVal, NecklessSliderVal, EarringsSliderVal, TurbanSliderVal;
int DressSliderVal, GRoomDressSliderVal, HairSliderVal, MaskaraSliderVal, EyebrowSliderVal;

int Dressvideoadd[kVideoSlots], Hairvideoadd[kVideoSlots], Earringsvideoadd[kVideoSlots];
int Necklessvideoadd[kVideoSlots], Bindiveoadd[kVideoSlots], NoseRingvideoadd[kVideoSlots];
int Eyebrawvideoadd[kVideoSlots], Blushervideoadd[kVideoSlots], Eyeshadowvideoadd[kVideoSlots];
int Maskaravideoadd[kVideoSlots], Lipsvideoadd[kVideoSlots], Eyeballvideoadd[kVideoSlots];
int GroomDressvideoadd[kVideoSlots], GroomTurbanvideoadd[kVideoSlots];

char is_level_tap, is_keyback_clicked, is_rect_load, dresscheck;

void resetGlobals() {
    LevelNo = 0, MUSIC = 1, SNAP = 0, I5Height = 90;
    rate_link = settings().storeLink;
    SCALE_RATIO_X = SCALE_RATIO_Y = SCALE_RATIO = 0;
    EYEBROWNO = BLUSHERNO = EYESHADOWNO = MASKARA = LIPSNO = EYEBALLNO = 1;
    HAIRNO = EARRINGNO = NECKLESSNO = NoseRingNO = BINDINO = 1;
    DRESSNO = 0, GROOMDRESSNO = 1, TurbanNO = 1;
    EYEBROWDONE = BLUSHERDONE = EYESHADOWDONE = MASKARADONE = LIPSDONE = 1;
    NoseRingSliderVal = BindiSliderVal = NecklessSliderVal = EarringsSliderVal = TurbanSliderVal = 0;
    DressSliderVal = GRoomDressSliderVal = HairSliderVal = MaskaraSliderVal = EyebrowSliderVal = 0;
    for (int* a : {Dressvideoadd, Hairvideoadd, Earringsvideoadd, Necklessvideoadd, Bindiveoadd,
                   NoseRingvideoadd, Eyebrawvideoadd, Blushervideoadd, Eyeshadowvideoadd, Maskaravideoadd,
                   Lipsvideoadd, Eyeballvideoadd, GroomDressvideoadd, GroomTurbanvideoadd})
        std::fill(a, a + kVideoSlots, 0);
    is_level_tap = is_keyback_clicked = is_rect_load = dresscheck = 0;
}

namespace {
// The process starts with the launch values too, for code that reads them before a launch begins.
const bool launchValuesSet = (resetGlobals(), true);
} // namespace
