// ITraxel: the automation interface of the copy add-in Traxel, through which the main library
// drives it once it has loaded it.
#pragma once

#include "platform/com/ComInterfaces.h"

struct ITraxel : IDispatch {
    KORVATH_DECLARE_IID(ITraxel, IDispatch, "{F3934BBB-9977-4283-B6C7-3D59C962B132}");

    /// Hides (1) or shows (0) the add-in's own menus and commands.
    virtual HRESULT HideUserInterface(LONG hide, LONG options) = 0;
    /// Forgets the copied features; *result 1 when it did.
    virtual HRESULT Clear(LONG* result) = 0;
    /// Copies, by the copy mode, the features of the feature's part that the mode takes (3:
    /// the features that follow it) onto the add-in's clipboard; *result VARIANT_TRUE and S_OK
    /// when the copy holds no error, else S_FALSE.
    virtual HRESULT Copy(IDispatch* feature, SHORT mode, VARIANT_BOOL* result) = 0;
    /// Re-creates the clipboard's features in the active part.
    virtual HRESULT Paste(VARIANT_BOOL* result) = 0;
};
