// The body-difference test: two part files compared body against body by the engine's body
// comparison, and the outcome painted on the second part: its faces paired with faces of the
// first in green (the same) and red (changed), the faces it alone has in blue. Nothing is
// written to disk; the documents the test opens stay open.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CDialog.h"
#include "platform/classlib/CString.h"
#include "platform/host/IFace.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/MOD_BODY.h"

#include <memory>

/// The input dialog (test template 232): the paths of the two parts.
class KORVAXFUNC_API CBodyDiffTestAppInput : public CDialog {
    DECLARE_DYNAMIC(CBodyDiffTestAppInput)
public:
    enum { IDD = 232, IDC_FIRST_PATH = 1161, IDC_SECOND_PATH = 1116, IDC_BROWSE_FIRST = 1159, IDC_BROWSE_SECOND = 1160 };

    explicit CBodyDiffTestAppInput(CWnd* parent);
    static void RegisterTemplate();

    CString m_strFirstPath;
    CString m_strSecondPath;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnBrowseFirstPart() { Browse(m_strFirstPath); }
    void OnBrowseSecondPart() { Browse(m_strSecondPath); }
    DECLARE_MESSAGE_MAP()

private:
    void Browse(CString& path);
};

/// The comparison controls and the colours, fixed.
struct BodyDiffTestOptions {
    int m_nEngineFlag1 = 1;
    double m_dTolerance1 = 1e-4;
    double m_dTolerance2 = 1e-8;
    signed char m_nEngineFlag2 = 0;
    signed char m_nEngineFlag3 = 0;
    int m_FirstPairColour[3] = {0, 255, 0};
    int m_SecondPairColour[3] = {255, 0, 0};
    int m_SingleColour[3] = {0, 0, 255};
    int m_bShowFirstPairs = 1;
    int m_bShowSingles = 1;
    int m_bShowSecondPairs = 1;
};

class KORVAXFUNC_API CBodyDiffTestApp {
public:
    CBodyDiffTestApp();
    ~CBodyDiffTestApp();
    CBodyDiffTestApp(const CBodyDiffTestApp&) = delete;
    CBodyDiffTestApp& operator=(const CBodyDiffTestApp&) = delete;

    CBodyDiffTestAppInput& GetInputDialog() { return *m_pInput; }
    /// Whether the dialog holds both paths.
    bool HasBothPaths() const;
    /// Compares the two parts of the dialog; 1 when the comparison ran and every face was painted.
    int Run();

    int CompareDocuments(CString firstPath, CString secondPath, double tolerance1, double tolerance2, char flag1,
                         char flag2, char flag3, int showFirstPairs, int showSingles, int showSecondPairs,
                         int firstRed, int firstGreen, int firstBlue, int singleRed, int singleGreen, int singleBlue,
                         int secondRed, int secondGreen, int secondBlue);
    /// The document of the path (opened when no document is given), its body, its name.
    int OpenPartBody(IModelDoc*& document, CString path, MOD_BODY& body, CString& name, int& value);
    int ColorFace(IPartDoc* part, IFace* face, double red, double green, double blue);

    /// Tests only: forget that the engine was initialised for the comparison.
    static void ResetEngineInitialisation();

private:
    std::unique_ptr<CBodyDiffTestAppInput> m_pInput;
    std::unique_ptr<BodyDiffTestOptions> m_pOptions;
};
