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
// Chamfers and fillets
#include "platform/engine/CflChain.h"
#include "platform/engine/CflControls.h"
#include "platform/engine/CflEngine.h"
#include "platform/engine/CflFeature.h"
#include "platform/engine/CflGeom.h"
#include "platform/engine/FRFaceDiagnosisInfo.h"
#include "platform/engine/FRObject.h"
// Revolves
#include "platform/engine/EAFRSketch.h"
