// CMassPropManager: the mass properties of the part taken before recognition and after
// creation, and the report that compares them.
#pragma once

#include "core/KorvaxFuncExport.h"

#include <array>
#include <cstdio>

class KVDocument;

class KORVAXFUNC_API CMassPropManager {
public:
    explicit CMassPropManager(KVDocument* document);
    virtual ~CMassPropManager();
    CMassPropManager(const CMassPropManager&) = delete;
    CMassPropManager& operator=(const CMassPropManager&) = delete;

    /// The mass properties of the working part's body before recognition; 0 when the part
    /// gives no body or the host no properties.
    int StoreOriginalProperties();
    /// The same after creation.
    int StoreFinalProperties();
    /// Appends the report (mass, volume, surface area, centre of mass, moments, before and
    /// after) to file: 1 when both sets and the file exist, otherwise writes nothing and 0.
    int WriteReport(FILE* file) const;

    /// The host's twelve values at unit density: centroid (3), volume, surface area, mass, then
    /// the moments Ixx, Iyy, Izz, Ixy, Izx, Iyz.
    using Properties = std::array<double, 12>;
    bool HasOriginalProperties() const { return m_bHasOriginal; }
    bool HasFinalProperties() const { return m_bHasFinal; }
    const Properties& GetOriginalProperties() const { return m_Original; }
    const Properties& GetFinalProperties() const { return m_Final; }

private:
    int ReadProperties(Properties& values) const;

    KVDocument* m_pDocument = nullptr;
    Properties m_Original{};
    Properties m_Final{};
    bool m_bHasOriginal = false;
    bool m_bHasFinal = false;
};
