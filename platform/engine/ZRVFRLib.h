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
// Ribs and rib networks, shells, arrangements, sweeps and lofts, generic builders, face-set
// templates and sheet metal.
#include "platform/engine/FRRibControls.h"
#include "platform/engine/FRRibParam.h"
#include "platform/engine/FRRibProfile.h"
#include "platform/engine/RfrRibs.h"
#include "platform/engine/FRShell.h"
#include "platform/engine/FRPatternRecognition.h"
#include "platform/engine/QLMLoft.h"
#include "platform/engine/QLMSweep.h"
#include "platform/engine/IfrFeature.h"
#include "platform/engine/VFeature.h"
#include "platform/engine/FRSketch.h"
#include "platform/engine/SMFRFeature.h"
#include "platform/engine/SMFRRecogManager.h"
