// KVDimPropPage: the dimensioning page of the options sheet: automatic dimensions with their
// scheme and placements, and sketch constraints.
#pragma once

#include "core/KVPage.h"

class KORVAXFUNC_API KVDimPropPage : public KVPage {
    DECLARE_DYNAMIC(KVDimPropPage)
public:
    static constexpr UINT IDD = 339;

    explicit KVDimPropPage(KVOptionsDlg* dialog);

    void OnOK() override;
    void LoadFromOptions() override;
    /// The scheme and placement controls are enabled while check box 1327 is checked, which
    /// also sets the automatic-dimension member.
    virtual void EnableDimensionControls();
    /// Unchecking 1209 while the host's toggle preference 11 is on warns that concentric
    /// relations will not be added.
    virtual void WarnConcentricRelations();

    int m_bAutoDim = 0;
    int m_bAddConstraintsToSketch = 0;
    int m_iAutoDimScheme = 0;
    int m_iAutoDimPlacementHoz = 0;
    int m_iAutoDimPlacementVert = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
