// Records that refer to faces and edges only, each kept as one point on it: the draft
// ("Draft"), the delete-face feature ("DelFace") and the shell ("Shell"); and the record of a
// body without history ("Imported", "BaseBody").
#pragma once

#include "copyaddin/records/SFeature.h"
#include "geometry/FRPosition.h"
#include "platform/com/CComPtr.h"

#include <vector>

struct IBody2;
struct IDeleteFaceFeatureData;
struct IFace2;
struct IFeature;

class SDraft : public SFeature {
public:
    SDraft(int type, const FRPosition& reference, std::vector<FRPosition> points, double angle, int reverse,
           int partingLine, int propagation, int typeThree);
    static SFeature* Capture(IFeature* feature);
    /// The reference face with mark 1, then each face (mark 2) or parting-line edge (mark 4);
    /// 1 only when every one was found.
    int SelectEntities();
    int Create() override;
    int GetType() const override { return 14; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }
    int DraftType() const { return m_nType; }
    const std::vector<FRPosition>& Points() const { return m_points; }

private:
    int m_nType;
    FRPosition m_reference;
    std::vector<FRPosition> m_points;
    double m_angle;
    int m_nReverse;
    int m_nPartingLine;
    int m_nPropagation;
    int m_nTypeThree;
    int m_nLast = 0;
};

/// The mean of the two corners of the face's box.
int GetFaceBoxMidPoint(IFace2* face, FRPosition& point);

class SDeleteFace : public SFeature {
public:
    SDeleteFace(std::vector<FRPosition> points, int option);
    static SFeature* Capture(IFeature* feature);
    static SDeleteFace* ReadDefinition(IDeleteFaceFeatureData* data);
    /// 1 when every face was found again.
    int SelectFaces();
    int DeleteFaces();
    int Create() override;
    int GetType() const override { return 30; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }
    const std::vector<FRPosition>& Points() const { return m_points; }
    int Option() const { return m_nOption; }

private:
    std::vector<FRPosition> m_points;
    int m_nOption;
};

class SShell : public SFeature {
public:
    SShell(std::vector<FRPosition> removed, double thickness, int direction, std::vector<FRPosition> ownFaces,
           std::vector<double> ownThicknesses);
    static SFeature* Capture(IFeature* feature);
    int Create() override;
    int GetType() const override { return 13; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }
    const std::vector<FRPosition>& RemovedFaces() const { return m_removed; }

private:
    std::vector<FRPosition> m_removed;
    double m_thickness;
    int m_nDirection;
    int m_nClearSelection = 1;
    std::vector<FRPosition> m_ownFaces;
    std::vector<double> m_ownThicknesses;
};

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
