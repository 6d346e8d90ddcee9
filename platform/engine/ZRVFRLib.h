// The whole recognition engine interface in one include.
#pragma once

#include "platform/engine/AFRDefs.h"
#include "platform/engine/AFREngine.h"
#include "platform/engine/AFRRevFeature.h"
#include "platform/engine/AFS.h"
#include "platform/engine/ATOMIC_FORM_FEATURE.h"
#include "platform/engine/BodyComparison.h"
#include "platform/engine/FEAT_SET.h"
#include "platform/engine/FEA_FACE.h"
#include "platform/engine/FROutcome.h"
#include "platform/engine/FRRibFeature.h"
#include "platform/engine/hash_table.h"
// holes
#include "platform/engine/AFRCompoundHoles.h"
#include "platform/engine/COMPOUND_FEATURE.h"
#include "platform/engine/FGHoleManager.h"
#include "platform/engine/FRHoleRecognition.h"
