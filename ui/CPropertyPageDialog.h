// CPropertyPageDialog: the older recognition page of the interactive stage, as far as the
// document uses it: its chosen feature type and its four selection boxes. A box's entities are
// the host's selected entities that carry the box's selection mark.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/modeler/MODENT_LIST.h"

class KORVAXFUNC_API CPropertyPageDialog {
public:
    /// The selection marks of the four boxes.
    enum { kFirstBoxMark = 1, kSecondBoxMark = 2, kThirdBoxMark = 4, kFourthBoxMark = 8 };

    CPropertyPageDialog() = default;
    virtual ~CPropertyPageDialog() = default;

    /// The interactive feature type chosen on the page.
    int GetFeatureType() const { return m_nFeatureType; }
    void SetFeatureType(int type) { m_nFeatureType = type; }

    /// Append the host's selected faces (edges) that carry the box's mark; their number.
    int GetSelectedFaces(MODENT_LIST& faces) const;
    int GetSelectedEdges(MODENT_LIST& edges) const;
    int GetSecondSelectionFaces(MODENT_LIST& faces) const;
    int GetThirdSelectionFaces(MODENT_LIST& faces) const;
    int GetFourthSelectionFaces(MODENT_LIST& faces) const;

    /// Select each entity of the list in the host with the box's mark, adding to the selection;
    /// the list's length.
    int SelectFirstBoxFaces(const MODENT_LIST& faces) const;
    int SelectFirstBoxEdges(const MODENT_LIST& edges) const;
    int SelectSecondBoxFaces(const MODENT_LIST& faces) const;
    int SelectThirdBoxFaces(const MODENT_LIST& faces) const;
    int SelectFourthBoxFaces(const MODENT_LIST& faces) const;

private:
    int m_nFeatureType = 0;
};
