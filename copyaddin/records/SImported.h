// SImported: the record of a body without history ("Imported", "BaseBody"): a copy of the body
// the feature made, made the base feature of the target again.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "geometry/FRPosition.h"
#include "platform/com/CComPtr.h"

#include <vector>

struct IBody2;
struct IFeature;

class SImported : public SFeature {
public:
    /// Keeps a copy of the body.
    explicit SImported(IBody2* body);
    /// The body the feature made, as it stood right after the feature.
    static SFeature* Capture(IFeature* feature);
    int Create() override;
    int GetType() const override { return 4; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }
    bool HasBody() const { return m_body != nullptr; }

private:
    CComPtr<IBody2> m_body;
};
