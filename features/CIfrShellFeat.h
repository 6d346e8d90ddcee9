// CIfrShellFeat: the description of a shell found by interactive recognition: the lip faces it
// removes, one point on each of them and the wall thickness. Creation picks the lip faces by
// their points and asks the host for the shell.
#pragma once

#include "features/CIfrFeature.h"
#include "geometry/FRPosition.h"
#include "platform/modeler/MODENT_LIST.h"

#include <vector>

class KORVAXFUNC_API CIfrShellFeat : public CIfrFeature {
public:
    CIfrShellFeat();
    ~CIfrShellFeat() override;

    /// Copies the list.
    int SetLipFaces(const MODENT_LIST& faces);
    /// One point per lip face, in the order of the lip faces.
    int SetLipFacePoints(const std::vector<FRPosition>& points);
    int SetThickness(double thickness);
    const MODENT_LIST& GetLipFaces() const { return m_LipFaces; }
    const std::vector<FRPosition>& GetLipFacePoints() const { return m_LipFacePoints; }
    double GetThickness() const { return m_dThickness; }

    /// Selects exactly the lip faces (the selection is cleared first), asks the host for the
    /// shell and names it; the feature-count check as for every creation. A point that picks
    /// no face, or a refused shell, gives 0 and leaves nothing selected.
    int CreateInModeller() override;
    /// A shell description with the same lip faces, points and thickness.
    int Clone(CIfrFeature*& clone) override;

private:
    MODENT_LIST m_LipFaces;
    std::vector<FRPosition> m_LipFacePoints;
    double m_dThickness = 0.0;
};
