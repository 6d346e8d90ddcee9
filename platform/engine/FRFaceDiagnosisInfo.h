// FRErrorInfo, what an engine outcome can say beyond its code and key, and
// FRFaceDiagnosisInfo, its kind that tells of lists of faces why the engine refused them.
#pragma once

#include "platform/engine/AFRDefs.h"
#include "platform/modeler/MOD_FACE.h"

#include <string>
#include <vector>

class AFR_API FRErrorInfo {
public:
    virtual ~FRErrorInfo();
    /// 0 for FRFaceDiagnosisInfo.
    virtual int GetKind() const = 0;
};

class AFR_API FRFaceDiagnosisInfo : public FRErrorInfo {
public:
    /// Faces and the key (such as "CFL_FILLET_NO_SMOOTH_EDGE") of why they were refused.
    struct Entry {
        std::vector<MOD_FACE> faces;
        std::string message;
    };

    int GetKind() const override { return 0; }
    /// The entries in the order the engine made them.
    const std::vector<Entry>& GetFaceListDiagnosisMessMap() const { return m_entries; }
    void Add(std::vector<MOD_FACE> faces, std::string message);

private:
    std::vector<Entry> m_entries;
};
