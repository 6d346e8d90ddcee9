// FRShellParams, the parameters of a shell the engine found (its wall thickness);
// FRShellFeatureData, its faces: the inner faces of its walls (host faces of the body it was
// found in) and its lip faces, the faces that close its opening once it is suppressed; and
// FRShellFeature, the shell itself, which knows whether it was suppressed.
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/host/IFace.h"

#include <memory>

namespace enginestandin::detail {
struct ShellShape;
}

class AFR_API FRShellParams {
public:
    FRShellParams() = default;
    explicit FRShellParams(double thickness) : m_thickness(thickness) {}
    double GetThickness() const { return m_thickness; }

private:
    double m_thickness = 0.0;
};

class AFR_API FRShellFeatureData {
public:
    FRShellFeatureData() = default;
    virtual ~FRShellFeatureData() = default;
    FRShellFeatureData(const FRShellFeatureData&) = delete;
    FRShellFeatureData& operator=(const FRShellFeatureData&) = delete;

    AFRList<IFace*>& GetInnerFaces() { return m_inner; }
    /// The faces the shell opens through; once the shell is suppressed, these are the faces of
    /// the filled body that close the opening.
    AFRList<IFace*>& GetLipFaces() { return m_lips; }

private:
    AFRList<IFace*> m_inner;
    AFRList<IFace*> m_lips;
};

class AFR_API FRShellFeature : public FRShellFeatureData {
public:
    FRShellFeature();
    ~FRShellFeature() override;

    FRShellFeatureData& GetShellFeatureData() { return *this; }
    FRShellParams GetShellParameters() const { return m_params; }
    /// 1 once the shell's hollow was filled in the body it was found in.
    int IsSuppressed() const { return m_suppressed; }

    // What the recogniser sets while it builds the record.
    void SetShellParameters(const FRShellParams& params) { m_params = params; }
    void SetSuppressed(int suppressed) { m_suppressed = suppressed; }
    enginestandin::detail::ShellShape& Shape() { return *m_shape; }

private:
    FRShellParams m_params;
    int m_suppressed = 0;
    std::unique_ptr<enginestandin::detail::ShellShape> m_shape;
};
