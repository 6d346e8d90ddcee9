// IModeler: the host's modeler, which makes temporary bodies.
#pragma once

#include "platform/com/ComInterfaces.h"

struct IBody2;

struct IModeler : IDispatch {
    KORVATH_DECLARE_IID(IModeler, IDispatch, "{FD379FFD-45F2-4196-B1E7-EFBC955EA580}");

    /// A temporary box between two opposite corners (metres); E_INVALIDARG for a flat box.
    virtual HRESULT CreateBox(double x0, double y0, double z0, double x1, double y1, double z1, IBody2** body) = 0;
    /// A temporary cylinder whose base circle is centred at (x, y, z), rising height along the axis.
    virtual HRESULT CreateCylinder(double x, double y, double z, double axisX, double axisY, double axisZ,
                                   double radius, double height, IBody2** body) = 0;
};
