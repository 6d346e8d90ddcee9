// Set-up of the modeler interface layer: the host application and modeler it works with,
// the notification callbacks it calls, and its control states.
#pragma once

#include "platform/host/IModeler.h"
#include "platform/host/IZanthec.h"
#include "platform/modeler/MILDefs.h"

class FRParBox;
class MOD_BODY;
class MOD_CURVE;
class MOD_SURFACE;
class MODENT_LIST;

/// Message code, then arguments by code; answers 1 to go on, 0 to stop.
using MILNotificationCallback = unsigned char (*)(int code, ...);
/// Message code and text.
using MILMessageCallback = void (*)(int code, const char* text);

class MIL_API MIL_APPLICATION {
public:
    /// Registers the host application for the whole process (replacing an earlier one); 1.
    int regesterApplication(IZanthec* application);
    /// The registered application (not counted); null before registration.
    static IZanthec* application();
};

/// The host modeler the layer makes new bodies with. The modeler is held process-wide from
/// init to releaseModeler; any MIL_MODELER object reaches it.
class MIL_API MIL_MODELER {
public:
    /// Keeps (a reference to) modeler, replacing the one held; 1, or 0 for null.
    int init(IModeler* modeler);
    /// Lets the modeler go; 1.
    int releaseModeler();
    /// The held modeler (not counted); null when none.
    static IModeler* modeler();

    /// A temporary box between two opposite corners; direction is accepted for the callers'
    /// sake (the box is axis-aligned). Null without a modeler or for a flat box.
    MOD_BODY create_body_from_box(const FRPosition& low, const FRPosition& high, const FRUnitVector& direction);
    /// A temporary planar sheet bounded by the edges (in any order; at most count of them),
    /// lying in the plane of the given normal. position and flag are accepted and not
    /// needed. Null when the edges do not close into a planar loop.
    MOD_BODY CreateProfileSheetBody(const MODENT_LIST& edges, const FRPosition* position, int count,
                                    const FRUnitVector& normal, int flag);

    // Surfaces, sheets, cuts and imprints (MILSheets.cpp); kernel failures answer 0.
    /// The surface the curve (of an edge) sweeps moving along the unit direction, reaching far
    /// beyond the edge both ways; its parameters follow the curve and the direction. 1 with the
    /// surface, 0 (surface untouched) for a curve without an edge or a null direction.
    int CreateSweepSurface(const MOD_CURVE& curve, const FRUnitVector& direction, MOD_SURFACE& surface);
    /// The plane through the point with the unit normal, over a square reaching far round it.
    int CreatePlaneSurface(const FRPosition& point, const FRUnitVector& normal, MOD_SURFACE& surface);
    /// A temporary sheet of the surface (one made here or of a face) bounded by the parameter
    /// box, made by the host modeler. 1 with the sheet.
    int CreateSheetFromSurface(const MOD_SURFACE& surface, const FRParBox& range, MOD_BODY& sheet);
    /// Imprints on the faces (of one temporary body, changed in place) the lines where the tool
    /// faces (of other bodies) cross them, splitting them there; the attributes of the body's
    /// faces and edges go to what they become. 1 when at least one face was split.
    int ImprintFaces(const MODENT_LIST& faces, const MODENT_LIST& tools);
    /// The body cut by the sheet: 1 with the two pieces (new temporary bodies that carry the
    /// body's attributes), in the kernel's order; 0 when the cut fails or gives another number
    /// of pieces.
    int CutBodyWithSheet(const MOD_BODY& body, const MOD_BODY& sheet, MOD_BODY& first, MOD_BODY& second);

    /// The layer's shared instance.
    static MIL_MODELER mil_modeler;
};

/// Registers the layer's notification and message callbacks (either may be null); 1.
MIL_API int mil_register_notifications(MILNotificationCallback notification, MILMessageCallback message);
/// Sets a control (MIL_CONTROL_TYPE) to state; 1, or 0 for an unknown control.
MIL_API int mil_set_control_state(MIL_CONTROL_TYPE control, int state);
/// The state of a control; 0 for an unknown one.
MIL_API int mil_get_control_state(MIL_CONTROL_TYPE control);
