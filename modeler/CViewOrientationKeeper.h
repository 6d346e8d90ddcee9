// CViewOrientationKeeper: keeps the orientation, scale and translation of a document's active
// view and writes them back when it goes out of scope.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IModelView.h"

class KORVAXFUNC_API CViewOrientationKeeper {
public:
    /// Takes the document's active view (referenced) and reads its orientation, scale and
    /// translation; nothing without a document or view.
    explicit CViewOrientationKeeper(IModelDoc2*& document);
    /// Writes them back to the view held and releases it.
    ~CViewOrientationKeeper();
    CViewOrientationKeeper(const CViewOrientationKeeper&) = delete;
    CViewOrientationKeeper& operator=(const CViewOrientationKeeper&) = delete;

private:
    CComPtr<IModelView> m_view;
    double m_orientation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double m_scale = 1.0;
    double m_translation[3] = {0, 0, 0};
};
