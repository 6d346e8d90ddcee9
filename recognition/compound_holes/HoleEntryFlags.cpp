// The entry-face flags of the hole manager's position search.
#include "recognition/compound_holes/HoleEntryFlags.h"

int& HoleEntryNonPlanarFlag() {
    static int flag = 0;
    return flag;
}

int& HoleEntrySlantedFlag() {
    static int flag = 0;
    return flag;
}
