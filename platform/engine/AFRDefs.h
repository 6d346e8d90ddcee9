// Shared vocabulary of the recognition engine: export marker, feature, volume and control
// types, and the callbacks the engine calls while it works.
#pragma once

#define AFR_API __attribute__((visibility("default")))

/// Kinds of atomic form feature.
enum FEA_TYPE {
    FEA_UNKNOWN = 0,
    FEA_HOLE = 1,
    FEA_SLOT = 2,
    FEA_CORNER_SLOT = 3,
    FEA_POCKET = 4,
    FEA_VIRTUAL_HOLE = 5,
    FEA_STEP = 6,
    FEA_CORNER_STEP = 7,
};

/// Sub-types of atomic form feature (ATOMIC_FORM_FEATURE::get_feature_sub_type).
enum FEA_SUB_TYPE {
    FEA_BLIND = 0,
    FEA_DOUBLE_BLIND = 1,
    FEA_THROUGH = 2,
};

enum VOLUME_TYPE {
    VOLUME_DEPRESSION = 0,
    VOLUME_PROTRUSION = 1,
};

/// Engine control numbers (afr_set_control_state); their meaning is the engine's.
using AFR_CONTROL_TYPE = int;

/// Message code, then arguments by code; answers 1 to go on, 0 to stop the engine.
using AFRNotificationCallback = unsigned char (*)(int code, ...);
/// Message code and text.
using AFRMessageCallback = void (*)(int code, const char* text);
