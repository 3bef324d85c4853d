/*
 * Holds the shared off-screen pictures as globals and allocates them; CreateSurfaces must run
 * before GenerateTURF, whose PSet calls write nothing to a surface still 0 x 0.
 */
#include "render/surfaces.h"

#include "render/sprites.h"

Surface pbSCREEN;
Surface Buffer2;
Surface BGPB2;
Surface BGPB;
Surface Blank;
Surface BlackBird;
Surface BirdMask[12];
Surface TURFWinter[12];
Surface TURFSpring[12];
Surface TURFSummer[12];
Surface TURFFall[12];
uint64_t LayersVersion = 0;

Surface* TurfSwatches(int season) {
    switch (season) {
        case 1:
            return TURFWinter;
        case 2:
            return TURFSpring;
        case 3:
            return TURFSummer;
        case 4:
            return TURFFall;
        // Callers that index the result without a null check must keep to seasons 1..4.
        default:
            return nullptr;
    }
}

void CreateSurfaces() {
    ++LayersVersion;
    constexpr int W = 377, H = 325;
    pbSCREEN = MakeSurface(W, H, White);
    Buffer2 = MakeSurface(W, H, White);
    BGPB2 = MakeSurface(W, H, White);
    BGPB = MakeSurface(W, H, Black);
    Blank = MakeSurface(29, 29, White);
    BlackBird = MakeSurface(29, 29, Black);
    for (Surface& m : BirdMask) m = MakeSurface(29, 29, White);
    for (int s = 1; s <= 4; ++s) {
        Surface* swatches = TurfSwatches(s);
        // GenerateTURF skips a pixel when its draw is below 1/6 (a = 0), so this colour stays
        // visible there.
        for (int i = 0; i < 12; ++i) swatches[i] = MakeSurface(13, 13, ButtonFace);
        GFX::Turf[s] = MakeSurface(W, H, White);
    }
}
