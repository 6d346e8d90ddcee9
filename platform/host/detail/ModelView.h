// The model view of a document and its mouse, each an event source.
#pragma once

#include "platform/host/IModelView.h"
#include "platform/host/IMouse.h"
#include "platform/host/detail/HostObject.h"
#include "platform/kernel/KernelTypes.h"

#include <array>

namespace hoststandin::detail {

class HostMouse final : public HostEventObject<IMouse> {
public:
    explicit HostMouse(std::shared_ptr<HostState> state);
};

class HostModelView final : public HostEventObject<IModelView> {
public:
    explicit HostModelView(std::shared_ptr<HostState> state);
    ~HostModelView() override;

    HRESULT GetOrientation(double* values) override;
    HRESULT SetOrientation(const double* values) override;
    HRESULT GetScale(double* scale) override;
    HRESULT SetScale(double scale) override;
    HRESULT GetTranslation(double* values) override;
    HRESULT SetTranslation(const double* values) override;
    HRESULT GetDisplayState(LONG id, LONG* on) override;
    HRESULT SetDisplayState(LONG id, LONG on) override;
    HRESULT GetDisplayMode(LONG* mode) override;
    HRESULT SetDisplayMode(LONG mode) override;
    HRESULT GetMouse(IMouse** mouse) override;
    HRESULT GetSectionViewState(LONG which, LONG* state) override;
    HRESULT GetWindowHandle(LONG* handle) override;

    /// The direction the viewer looks in, in model coordinates.
    kernel::Vector ViewDirection() const;
    HostMouse& Mouse() const { return *m_mouse; }
    /// Switches the display state id (2 to 5) on and the other three of them off.
    void ShowOnly(LONG id);
    /// Back to the front view at scale 1.
    void Reset();
    /// The view shows a section view; sectionViewLocked: switching it off fails.
    bool sectionView = false;
    bool sectionViewLocked = false;

private:
    std::array<double, 16> m_orientation{};
    double m_scale = 1.0;
    std::array<double, 3> m_translation{};
    std::array<LONG, 6> m_displayStates{};
    LONG m_displayMode = 0;
    CComPtr<HostMouse> m_mouse;
    void* m_window = nullptr;  ///< the view's graphics-area window, made when first asked for
};

}  // namespace hoststandin::detail
