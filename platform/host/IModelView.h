// IModelView: the view of a document: its orientation, scale, translation and display
// states, and its mouse. The view offers its events (DModelViewEvents) through
// IProvideClassInfo2 and IConnectionPointContainer. The orientation is a 4 x 4 matrix row by
// row whose upper-left 3 x 3 block holds the view's x, y and z axes in model coordinates as
// its rows; the viewer looks along minus the view's z axis.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IMouse;

struct IModelView : IDispatch {
    KORVATH_DECLARE_IID(IModelView, IDispatch, "{AFE7D3DE-E81C-4A05-8636-AA2ED13D6A3C}");

    /// Sixteen values.
    virtual HRESULT GetOrientation(double* values) = 0;
    /// E_INVALIDARG when the upper-left block is no rotation.
    virtual HRESULT SetOrientation(const double* values) = 0;
    virtual HRESULT GetScale(double* scale) = 0;
    virtual HRESULT SetScale(double scale) = 0;
    /// Three values.
    virtual HRESULT GetTranslation(double* values) = 0;
    virtual HRESULT SetTranslation(const double* values) = 0;
    /// Display state by id (1 to 5): 1 on, 0 off.
    virtual HRESULT GetDisplayState(LONG id, LONG* on) = 0;
    virtual HRESULT SetDisplayState(LONG id, LONG on) = 0;
    virtual HRESULT GetDisplayMode(LONG* mode) = 0;
    virtual HRESULT SetDisplayMode(LONG mode) = 0;
    virtual HRESULT GetMouse(IMouse** mouse) = 0;
    /// 1 while the view shows a section view (which 0: the view's own), else 0.
    virtual HRESULT GetSectionViewState(LONG which, LONG* state) = 0;
    /// The handle of the view's window, as a 32-bit value; the window lives as long as the view.
    virtual HRESULT GetWindowHandle(LONG* handle) = 0;
};
