// The developer dialogs of selection and face deletion: CSelectByIDTest (test template 227)
// selects a face, an edge or a vertex of the active part at a typed point and says whether the
// host selected one; CSetDelfacesOptions (test template 228) collects the options of the two
// delete-faces commands. GetFaceSimGeomType gives the analytic surface code of a face.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CDialog.h"
#include "platform/host/IFace.h"

class KORVAXFUNC_API CSelectByIDTest : public CDialog {
    DECLARE_DYNAMIC(CSelectByIDTest)
public:
    enum {
        IDD = 227,
        IDC_FACE = 1141,
        IDC_EDGE = 1142,
        IDC_VERTEX = 1143,
        IDC_X = 1144,
        IDC_Y = 1116,
        IDC_Z = 1117
    };

    explicit CSelectByIDTest(CWnd* parent);
    static void RegisterTemplate();

    /// 0 face, 1 edge, 2 vertex; -1 until a radio button is clicked.
    int m_nEntityType = -1;
    double m_dX = 0.0;
    double m_dY = 0.0;
    double m_dZ = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnFace() { m_nEntityType = 0; }
    void OnEdge() { m_nEntityType = 1; }
    void OnVertex() { m_nEntityType = 2; }
    DECLARE_MESSAGE_MAP()
};

class KORVAXFUNC_API CSetDelfacesOptions : public CDialog {
    DECLARE_DYNAMIC(CSetDelfacesOptions)
public:
    enum {
        IDD = 228,
        IDC_OPTION_0 = 1138,
        IDC_OPTION_1 = 1139,
        IDC_LOCAL_CHECK = 1140,
        IDC_DIFFERENCE_DUMP = 1145,
        IDC_RESULT_DUMP = 1146
    };

    explicit CSetDelfacesOptions(CWnd* parent);
    static void RegisterTemplate();

    int m_nDeleteOption = 0;
    /// 0 or -1 (a 16-bit boolean).
    SHORT m_bLocalCheck = 0;
    int m_bDifferenceDump = 0;
    int m_bResultDump = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnOption0() { m_nDeleteOption = 0; }
    void OnOption1() { m_nDeleteOption = 1; }
    DECLARE_MESSAGE_MAP()
};

/// The analytic surface code of the face: 0 none, 1 plane, 2 cylinder, 3 cone, 4 sphere,
/// 5 torus, 6 extrusion, 7 revolution.
KORVAXFUNC_API int GetFaceSimGeomType(IFace* face);
