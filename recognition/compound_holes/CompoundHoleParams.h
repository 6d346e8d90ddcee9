// The parameter functions of the compound-hole templates: each reads the members of a matched
// compound hole (from the entry) and stores the form's named dimensions on it, diameters as
// twice a member radius, angles as twice a half angle, depths as member lengths, in the
// engine's units.
#pragma once

unsigned char SetSimpleHoleParams(void* compoundHole);
unsigned char SetSimpleDrilledHoleParams(void* compoundHole);
unsigned char SetTaperHoleParams(void* compoundHole);
unsigned char SetTaperDrilledHoleParams(void* compoundHole);
unsigned char SetCounterSunkHoleParams(void* compoundHole);
unsigned char SetCounterSunkDrilledHoleParams(void* compoundHole);
unsigned char SetCounterBoreHoleParams(void* compoundHole);
unsigned char SetCounterBoreDrilledHoleParams(void* compoundHole);
unsigned char SetCounterDrilledHoleParams(void* compoundHole);
unsigned char SetCounterDrilledDrilledHoleParams(void* compoundHole);
unsigned char SetFarSinkHoleParams(void* compoundHole);
unsigned char SetNearFarSinkHoleParams(void* compoundHole);
unsigned char SetNearSinkCboreHoleParams(void* compoundHole);
unsigned char SetNearSinkCbdrilledHoleParams(void* compoundHole);
unsigned char SetNearUnderSinkCboreHoleParams(void* compoundHole);
unsigned char SetNearUnderSinkCbdrilledHoleParams(void* compoundHole);
unsigned char SetFarSinkCboreHoleParams(void* compoundHole);
unsigned char SetNearFarSinkCboreHoleParams(void* compoundHole);
unsigned char SetUnderFarSinkCboreHoleParams(void* compoundHole);
unsigned char SetNearUnderFarSinkCboreHoleParams(void* compoundHole);
unsigned char SetNearSinkPipeTapHoleParams(void* compoundHole);
unsigned char SetNearSinkPipeTapDrilledHoleParams(void* compoundHole);
unsigned char SetFarSinkPipeTapHoleParams(void* compoundHole);
unsigned char SetNearSinkFarSinkPipeTapHoleParams(void* compoundHole);
