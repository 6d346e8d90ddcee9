// The model view of a document and its mouse.
#include "platform/host/detail/ModelView.h"

#include "platform/host/DModelViewEvents.h"
#include "platform/host/DMouseEvents.h"

#include "platform/classlib/WinUser.h"

#include <algorithm>
#include <cstdint>
#include <cmath>

namespace hoststandin::detail {

// Keeps the state of a document's model view (orientation, scale, translation, display states,
// display mode, window) behind the IModelView calls, together with the mouse object that belongs
// to it. The getters check the output pointer and copy a member out, and the setters for
// orientation, scale and display state check the value before they store it, so a refused call
// leaves the view as it was. The orientation is a 4 by 4 matrix kept row by row, from which
// ViewDirection derives the line of sight. The graphics window is made on the first request for
// its handle and destroyed with the view.
HostMouse::HostMouse(std::shared_ptr<HostState> state)
    : HostEventObject(std::move(state), korvath::com::uuidof<DMouseEvents>()) {}

HostModelView::HostModelView(std::shared_ptr<HostState> state)
    : HostEventObject(std::move(state), korvath::com::uuidof<DModelViewEvents>()),
      m_mouse(new HostMouse(m_state)) {
    Reset();
}

// Sets the identity orientation, whose ones stand at indexes 0, 5, 10 and 15. Display states,
// display mode and the window stay as they are.
void HostModelView::Reset() {
    m_orientation = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m_scale = 1.0;
    m_translation = {0, 0, 0};
}

// Slot 1 is left alone. An id outside 2 to 5 matches no slot and so switches all four states off.
void HostModelView::ShowOnly(LONG id) {
    for (LONG state = 2; state <= 5; ++state) m_displayStates[static_cast<std::size_t>(state)] = state == id ? 1 : 0;
}

// The third row of the rotation points towards the viewer, so its negative is the line of sight.
// After Reset the row is (0, 0, 1) and the result is (0, 0, -1).
kernel::Vector HostModelView::ViewDirection() const {
    return kernel::Vector{-m_orientation[8], -m_orientation[9], -m_orientation[10]}.normalized();
}

HRESULT HostModelView::GetOrientation(double* values) {
    HOSTSTANDIN_ENTER(*m_state, "IModelView::GetOrientation");
    if (values == nullptr) return E_POINTER;
    std::copy(m_orientation.begin(), m_orientation.end(), values);
    return S_OK;
}

HRESULT HostModelView::SetOrientation(const double* values) {
    HOSTSTANDIN_ENTER(*m_state, "IModelView::SetOrientation");
    if (values == nullptr) return E_POINTER;
    // The rotation block must hold three orthonormal rows.
    const kernel::Vector rows[3] = {{values[0], values[1], values[2]},
                                    {values[4], values[5], values[6]},
                                    {values[8], values[9], values[10]}};
    // Checks the length of each row and its dot product with the rows after it, three pairs in
    // all. Nothing is stored until the whole block has passed.
    for (int i = 0; i < 3; ++i) {
        if (std::abs(rows[i].length() - 1.0) > 1e-6) return E_INVALIDARG;
        for (int j = i + 1; j < 3; ++j)
            if (std::abs(kernel::dot(rows[i], rows[j])) > 1e-6) return E_INVALIDARG;
    }
    std::copy(values, values + 16, m_orientation.begin());
    return S_OK;
}

HRESULT HostModelView::GetScale(double* scale) {
    HOSTSTANDIN_ENTER(*m_state, "IModelView::GetScale");
    if (scale == nullptr) return E_POINTER;
    *scale = m_scale;
    return S_OK;
}

HRESULT HostModelView::SetScale(double scale) {
    HOSTSTANDIN_ENTER(*m_state, "IModelView::SetScale");
    // The negated comparison also refuses NaN, for which scale <= 0.0 would be false.
    if (!(scale > 0.0)) return E_INVALIDARG;
    m_scale = scale;
    return S_OK;
}

HRESULT HostModelView::GetTranslation(double* values) {
    HOSTSTANDIN_ENTER(*m_state, "IModelView::GetTranslation");
    if (values == nullptr) return E_POINTER;
    std::copy(m_translation.begin(), m_translation.end(), values);
    return S_OK;
}

HRESULT HostModelView::SetTranslation(const double* values) {
    HOSTSTANDIN_ENTER(*m_state, "IModelView::SetTranslation");
    if (values == nullptr) return E_POINTER;
    std::copy(values, values + 3, m_translation.begin());
    return S_OK;
}

HRESULT HostModelView::GetDisplayState(LONG id, LONG* on) {
    HOSTSTANDIN_ENTER(*m_state, "IModelView::GetDisplayState");
    if (on == nullptr) return E_POINTER;
    // Ids run from 1 to 5 and index the six-slot array directly, which leaves slot 0 unused.
    if (id < 1 || id > 5) return E_INVALIDARG;
    *on = m_displayStates[static_cast<std::size_t>(id)];
    return S_OK;
}

HRESULT HostModelView::SetDisplayState(LONG id, LONG on) {
    HOSTSTANDIN_ENTER(*m_state, "IModelView::SetDisplayState");
    if (id < 1 || id > 5) return E_INVALIDARG;
    // Any non-zero value is stored as 1, so GetDisplayState reports 0 or 1.
    m_displayStates[static_cast<std::size_t>(id)] = on != 0 ? 1 : 0;
    return S_OK;
}

HRESULT HostModelView::GetDisplayMode(LONG* mode) {
    HOSTSTANDIN_ENTER(*m_state, "IModelView::GetDisplayMode");
    if (mode == nullptr) return E_POINTER;
    *mode = m_displayMode;
    return S_OK;
}

HRESULT HostModelView::SetDisplayMode(LONG mode) {
    HOSTSTANDIN_ENTER(*m_state, "IModelView::SetDisplayMode");
    m_displayMode = mode;
    return S_OK;
}

HRESULT HostModelView::GetSectionViewState(LONG, LONG* state) {
    HOSTSTANDIN_ENTER(*m_state, "IModelView::GetSectionViewState");
    if (state == nullptr) return E_POINTER;
    *state = sectionView ? 1 : 0;
    return S_OK;
}

HostModelView::~HostModelView() {
    if (m_window != nullptr) DestroyWindow(static_cast<HWND>(m_window));
}

HRESULT HostModelView::GetWindowHandle(LONG* handle) {
    if (handle == nullptr) return E_POINTER;
    *handle = 0;
    HOSTSTANDIN_ENTER(*m_state, "IModelView::GetWindowHandle");
    // The window may have been destroyed since the last call, so the kept handle is tested and a
    // new window is made when it is stale.
    if (m_window == nullptr || !IsWindow(static_cast<HWND>(m_window))) {
        m_window = CreateWindowExW(0, L"GraphicsArea", L"", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                                   nullptr, nullptr);
        if (m_window == nullptr) return E_FAIL;
    }
    *handle = static_cast<LONG>(reinterpret_cast<std::uintptr_t>(m_window));
    return S_OK;
}

HRESULT HostModelView::GetMouse(IMouse** mouse) {
    if (mouse == nullptr) return E_POINTER;
    *mouse = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelView::GetMouse");
    *mouse = m_mouse.p;
    (*mouse)->AddRef();
    return S_OK;
}

}  // namespace hoststandin::detail
