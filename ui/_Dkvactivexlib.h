// _Dkvactivexlib: the recognition page's client of the tree control. Each method is one
// dispatch call by dispatch id on the control's dispatch interface; a failed call throws
// KVComCallError with the control's code, which reaches the calling page handler.
#pragma once

#include "platform/classlib/CString.h"
#include "platform/com/CComPtr.h"
#include "platform/com/ComInterfaces.h"

#include <stdexcept>

/// A dispatch call on the tree control failed.
class KVComCallError : public std::runtime_error {
public:
    explicit KVComCallError(HRESULT code) : std::runtime_error("tree control call failed"), m_code(code) {}
    HRESULT Code() const { return m_code; }

private:
    HRESULT m_code;
};

class _Dkvactivexlib {
public:
    /// The control's dispatch interface id.
    static const IID& InterfaceId();

    _Dkvactivexlib() = default;
    explicit _Dkvactivexlib(IDispatch* control) : m_control(control) {}
    /// Asks the control object for its dispatch interface; false when it has none.
    bool Attach(IUnknown* controlObject);
    void Release() { m_control.Release(); }
    explicit operator bool() const { return static_cast<bool>(m_control); }

    void InitSelectDeselectButtonControl();
    void InitTreeControl();
    void SelDeSelButtonSetToolTip(bool selectAll, const CString& text);
    LONG TreeControlAddItem(const CString& name, LONG parent);
    LONG TreeControlGetCurSel();
    LONG TreeControlGetCurSelCount();
    void TreeControlGetCurSelItems(LONG* items);
    LONG TreeControlGetSelectionsCountUptoLastSelection();
    void TreeControlGetSelectionsUptoLastSelection(LONG* items);
    void TreeControlSetSelItems(LONG count, LONG* items);

private:
    LONG Call(DISPID id, std::initializer_list<VARIANT> natural);

    CComPtr<IDispatch> m_control;
};
