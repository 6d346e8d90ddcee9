// CKVPropertyPageControls: the choices of the recognition property-manager page kept between
// two uses of the page, a record inside the options object. Sixteen of its fields are read and
// written by setting name; the names are not in the settings table, so the record starts from
// its fallbacks at every start and nothing of it reaches the registry.
#pragma once

#include "core/KorvaxFuncExport.h"

#include <cstdio>

class KORVAXFUNC_API CKVPropertyPageControls {
public:
    /// Reads the sixteen named fields (a failed read gives the field its fallback) and clears
    /// the unnamed ones except m_bDraft.
    void LoadFromSettings();
    /// Stores the sixteen named fields by name, in field order.
    void SaveToSettings();
    /// The modes, groups and checks of a fresh page; unnamed fields keep their values.
    void SetDefaults();
    /// The page section of the options dump, into an open text file.
    void Dump(std::FILE* file) const;

    int GetRecognitionMode() const { return m_iRecognitionMode; }
    void SetRecognitionMode(int value) { m_iRecognitionMode = value; }
    int GetPatternRecognitionMode() const { return m_iPatternRecognitionMode; }
    void SetPatternRecognitionMode(int value) { m_iPatternRecognitionMode = value; }
    /// 0 standard features, 1 sheet metal.
    int GetFeatureGroup() const { return m_iFeatureGroup; }
    void SetFeatureGroup(int value) { m_iFeatureGroup = value; }
    int GetPatternFeatureGroup() const { return m_iPatternFeatureGroup; }
    void SetPatternFeatureGroup(int value) { m_iPatternFeatureGroup = value; }
    int GetExtrude() const { return m_bExtrude; }
    void SetExtrude(int value) { m_bExtrude = value; }
    int GetVolume() const { return m_bVolume; }
    void SetVolume(int value) { m_bVolume = value; }
    int GetDraft() const { return m_bDraft; }
    void SetDraft(int value) { m_bDraft = value; }
    int GetRevolve() const { return m_bRevolve; }
    void SetRevolve(int value) { m_bRevolve = value; }
    int GetHoles() const { return m_bHoles; }
    void SetHoles(int value) { m_bHoles = value; }
    int GetRibs() const { return m_bRibs; }
    void SetRibs(int value) { m_bRibs = value; }
    /// 1 when checked in the standard group only.
    int IsChamfilSelected() const;
    void SetChamfil(int value) { m_bChamfil = value; }
    /// The four sheet-metal checks count in the sheet-metal group only.
    int IsBaseFlangeSelected() const;
    void SetBaseFlange(int value) { m_bBaseFlange = value; }
    int IsSketchBendSelected() const;
    void SetSketchBend(int value) { m_bSketchBend = value; }
    int IsHemSelected() const;
    void SetHem(int value) { m_bHem = value; }
    int IsEdgeFlangeSelected() const;
    void SetEdgeFlange(int value) { m_bEdgeFlange = value; }
    /// 1 when no feature kind of the current group is checked (volume never counts).
    int IsNoFeatureSelected() const;
    int GetDeleteFaces() const { return m_bDeleteFaces; }
    void SetDeleteFaces(int value) { m_bDeleteFaces = value; }
    int GetPatternCheckWithinSelected() const { return m_iPatternCheckWithinSelected; }
    void SetPatternCheckWithinSelected(int value) { m_iPatternCheckWithinSelected = value; }
    int GetRecognizeRibNormalToSketch() const { return m_bRecognizeRibNormalToSketch; }
    void SetRecognizeRibNormalToSketch(int value) { m_bRecognizeRibNormalToSketch = value; }
    int GetRecognizeSimilar() const { return m_bRecognizeSimilar; }
    void SetRecognizeSimilar(int value) { m_bRecognizeSimilar = value; }
    /// The page embeds the tree control.
    int GetActiveXControl() const { return m_bActiveXControl; }
    void SetActiveXControl(int value) { m_bActiveXControl = value; }
    int GetInteractiveRecognizePattern() const { return m_bInteractiveRecognizePattern; }
    void SetInteractiveRecognizePattern(int value) { m_bInteractiveRecognizePattern = value; }
    int GetRecognizeOther() const { return m_bRecognizeOther; }
    void SetRecognizeOther(int value) { m_bRecognizeOther = value; }
    int GetPointSelectionOption() const { return m_bPointSelection; }
    void SetPointSelectionOption(int value) { m_bPointSelection = value; }
    /// The check of the controls that only interactive types 11 and 18 show.
    int GetTypeSpecificOption() const { return m_bTypeSpecificOption; }
    void SetTypeSpecificOption(int value) { m_bTypeSpecificOption = value; }
    int GetInteractivePatternFeatureGroup() const { return m_iInteractivePatternFeatureGroup; }
    void SetInteractivePatternFeatureGroup(int value) { m_iInteractivePatternFeatureGroup = value; }
    /// The chosen interactive feature type.
    int GetFeatureType() const { return mType; }
    void SetFeatureType(int value) { mType = value; }

private:
    int m_iRecognitionMode = 0;
    int m_iPatternRecognitionMode = 0;
    int m_iFeatureGroup = 0;
    int m_iPatternFeatureGroup = 0;
    int m_bExtrude = 0;
    int m_bVolume = 0;
    // Only the page's check box sets it; until then it is off.
    int m_bDraft = 0;
    int m_bRevolve = 0;
    int m_bHoles = 0;
    int m_bChamfil = 0;
    int m_bRibs = 0;
    int m_bBaseFlange = 0;
    int m_bSketchBend = 0;
    int m_bHem = 0;
    int m_bEdgeFlange = 0;
    int m_bDeleteFaces = 0;
    int m_iPatternCheckWithinSelected = 0;
    int m_bRecognizeRibNormalToSketch = 0;
    int m_bRecognizeSimilar = 0;
    int m_bActiveXControl = 0;
    int m_bInteractiveRecognizePattern = 0;
    int m_bRecognizeOther = 0;
    int m_bPointSelection = 0;
    int m_bTypeSpecificOption = 0;
    int m_iInteractivePatternFeatureGroup = 0;
    int mType = 0;
};
