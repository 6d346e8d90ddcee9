// The recognition page's state: loading and saving by setting name, defaults, derived queries
// and the page section of the options dump.
#include "core/CKVPropertyPageControls.h"

#include "core/SettingOperations.h"

namespace {

/// The interactive type a page of the group starts with: 13 for sheet metal, else 0.
int FirstFeatureTypeOfGroup(int featureGroup) { return featureGroup != 0 ? 13 : 0; }

/// One page setting, or -1 when it cannot be read.
int GetNewPropPageSetting(const wchar_t* name) {
    // The value -1 marks a failed read, so a setting that really holds -1 cannot be told from one
    // that could not be read.
    int value = 0;
    return LoadIntegerSetting(name, value) != 0 ? value : -1;
}

// A stored 0 is a real value and is kept; only -1 gives way to the fallback. For a check that
// falls back to 1, a stored 0 therefore stays off.
int ValueOr(const wchar_t* name, int fallback) {
    const int value = GetNewPropPageSetting(name);
    return value == -1 ? fallback : value;
}

} // namespace

// The fallbacks are the same values that SetDefaults assigns, so a change to one belongs in the
// other as well. Otherwise a page loaded without settings would differ from a reset one.
void CKVPropertyPageControls::LoadFromSettings() {
    m_iRecognitionMode = ValueOr(L"NEW_PROP_PAGE_RECOGNITION_MODE", 0);
    m_iPatternRecognitionMode = ValueOr(L"NEW_PROP_PAGE_PATTERN_RECOGNITION_MODE", 0);
    m_iFeatureGroup = ValueOr(L"NEW_PROP_PAGE_FEATURE_GROUP", 0);
    m_iPatternFeatureGroup = ValueOr(L"NEW_PROP_PAGE_PATTERN_FEATURE_GROUP", 0);
    m_bExtrude = ValueOr(L"NEW_PROP_PAGE_EXTRUDE_SELECT", 1);
    m_bVolume = ValueOr(L"NEW_PROP_PAGE_VOLUME_SELECT", 0);
    m_bRevolve = ValueOr(L"NEW_PROP_PAGE_REVOLVE_SELECT", 1);
    m_bHoles = ValueOr(L"NEW_PROP_PAGE_HOLES_SELECT", 1);
    m_bChamfil = ValueOr(L"NEW_PROP_PAGE_CHAMFIL_SELECT", 1);
    m_bRibs = ValueOr(L"NEW_PROP_PAGE_RIBS_SELECT", 1);
    m_bBaseFlange = ValueOr(L"NEW_PROP_PAGE_BASE_FLANGE_SELECT", 1);
    m_bSketchBend = ValueOr(L"NEW_PROP_PAGE_SKETCH_BEND_SELECT", 1);
    m_bHem = ValueOr(L"NEW_PROP_PAGE_HEM_SELECT", 1);
    m_bEdgeFlange = ValueOr(L"NEW_PROP_PAGE_EDGE_FLANGE_SELECT", 1);
    m_iPatternCheckWithinSelected = ValueOr(L"NEW_PROP_PAGE_PATTERN_CHECK_SELECT", 0);
    // Read after m_iFeatureGroup because its fallback depends on the group: with no stored type,
    // group 1 starts at 13 and group 0 at 0. A stored type is taken as it is, without a check that
    // it belongs to the group.
    mType = ValueOr(L"NEW_PROP_PAGE_INTERACTIVE_FEAT_SELECT", FirstFeatureTypeOfGroup(m_iFeatureGroup));

    // These fields have no setting name, so whatever an earlier use of the page left in them is
    // dropped at each load.
    m_bRecognizeRibNormalToSketch = 0;
    m_bRecognizeSimilar = 0;
    m_bActiveXControl = 0;
    m_bInteractiveRecognizePattern = 0;
    m_bRecognizeOther = 0;
    m_bPointSelection = 0;
    m_bTypeSpecificOption = 0;
    m_iInteractivePatternFeatureGroup = 0;
    m_bDeleteFaces = 0;
}

// Each name must match the one in LoadFromSettings letter for letter, or the load would miss the
// value and use its fallback. The raw checks are stored, not the group-dependent answers of the
// Is...Selected queries, so the checks of the group not in use survive as well.
void CKVPropertyPageControls::SaveToSettings() {
    StoreIntegerSetting(L"NEW_PROP_PAGE_RECOGNITION_MODE", m_iRecognitionMode);
    StoreIntegerSetting(L"NEW_PROP_PAGE_PATTERN_RECOGNITION_MODE", m_iPatternRecognitionMode);
    StoreIntegerSetting(L"NEW_PROP_PAGE_FEATURE_GROUP", m_iFeatureGroup);
    StoreIntegerSetting(L"NEW_PROP_PAGE_PATTERN_FEATURE_GROUP", m_iPatternFeatureGroup);
    StoreIntegerSetting(L"NEW_PROP_PAGE_EXTRUDE_SELECT", m_bExtrude);
    StoreIntegerSetting(L"NEW_PROP_PAGE_VOLUME_SELECT", m_bVolume);
    StoreIntegerSetting(L"NEW_PROP_PAGE_REVOLVE_SELECT", m_bRevolve);
    StoreIntegerSetting(L"NEW_PROP_PAGE_HOLES_SELECT", m_bHoles);
    StoreIntegerSetting(L"NEW_PROP_PAGE_CHAMFIL_SELECT", m_bChamfil);
    StoreIntegerSetting(L"NEW_PROP_PAGE_RIBS_SELECT", m_bRibs);
    StoreIntegerSetting(L"NEW_PROP_PAGE_BASE_FLANGE_SELECT", m_bBaseFlange);
    StoreIntegerSetting(L"NEW_PROP_PAGE_SKETCH_BEND_SELECT", m_bSketchBend);
    StoreIntegerSetting(L"NEW_PROP_PAGE_HEM_SELECT", m_bHem);
    StoreIntegerSetting(L"NEW_PROP_PAGE_EDGE_FLANGE_SELECT", m_bEdgeFlange);
    StoreIntegerSetting(L"NEW_PROP_PAGE_PATTERN_CHECK_SELECT", m_iPatternCheckWithinSelected);
    StoreIntegerSetting(L"NEW_PROP_PAGE_INTERACTIVE_FEAT_SELECT", mType);
}

// Changes only this object; the stored settings keep their old values until SaveToSettings is
// called.
void CKVPropertyPageControls::SetDefaults() {
    m_iRecognitionMode = 0;
    m_iPatternRecognitionMode = 0;
    m_iFeatureGroup = 0;
    m_iPatternFeatureGroup = 0;
    m_bExtrude = 1;
    m_bVolume = 0;
    m_bRevolve = 1;
    m_bHoles = 1;
    m_bChamfil = 1;
    m_bRibs = 1;
    m_bBaseFlange = 1;
    m_bSketchBend = 1;
    m_bHem = 1;
    m_bEdgeFlange = 1;
    m_iPatternCheckWithinSelected = 0;
    // The group was set to 0 above, so this gives type 0. It must stay below that assignment, or
    // the type would follow the previous group.
    mType = FirstFeatureTypeOfGroup(m_iFeatureGroup);
}

// The check itself is kept when the group changes. With m_bChamfil at 1, the answer is 0 in group
// 1 and becomes 1 again on return to group 0.
int CKVPropertyPageControls::IsChamfilSelected() const { return m_bChamfil != 0 && m_iFeatureGroup == 0 ? 1 : 0; }

// Asks for group 1 exactly, as do the three queries below, while IsNoFeatureSelected takes any
// group other than 0 as sheet metal.
int CKVPropertyPageControls::IsBaseFlangeSelected() const {
    return m_bBaseFlange != 0 && m_iFeatureGroup == 1 ? 1 : 0;
}

int CKVPropertyPageControls::IsSketchBendSelected() const {
    return m_bSketchBend != 0 && m_iFeatureGroup == 1 ? 1 : 0;
}

int CKVPropertyPageControls::IsHemSelected() const { return m_bHem != 0 && m_iFeatureGroup == 1 ? 1 : 0; }

int CKVPropertyPageControls::IsEdgeFlangeSelected() const {
    return m_bEdgeFlange != 0 && m_iFeatureGroup == 1 ? 1 : 0;
}

// Tests the raw fields for the current group, so a check left over from the other group does not
// count as a choice. The draft check counts in both groups.
int CKVPropertyPageControls::IsNoFeatureSelected() const {
    if (m_iFeatureGroup == 0) {
        // The four sheet-metal checks are left out here: in group 0 with only m_bHem set, the
        // result is still 1.
        return m_bExtrude == 0 && m_bRevolve == 0 && m_bHoles == 0 && m_bChamfil == 0 && m_bRibs == 0 &&
                       m_bDraft == 0
                   ? 1
                   : 0;
    }
    // Here m_bChamfil is the one left out: in group 1 with it as the only check, the result is 1.
    // Extrude, revolve, holes and ribs count in both groups.
    return m_bExtrude == 0 && m_bRevolve == 0 && m_bHoles == 0 && m_bRibs == 0 && m_bBaseFlange == 0 &&
                   m_bSketchBend == 0 && m_bHem == 0 && m_bEdgeFlange == 0 && m_bDraft == 0
               ? 1
               : 0;
}

// Writes at the file's current position and neither opens nor closes it, so the caller owns the
// file and must pass a valid one. The values are the raw fields, so a sheet-metal check can show 1
// while its query answers 0 in the standard group. The draft, point-selection and type-specific
// fields are not written.
void CKVPropertyPageControls::Dump(std::FILE* file) const {
    std::fprintf(file, "\nKorvath Property Page Controls\n");
    std::fprintf(file, "\tm_iRecognitionMode=%i\n", m_iRecognitionMode);
    std::fprintf(file, "\tm_iFeatureGroup=%i\n", m_iFeatureGroup);
    std::fprintf(file, "\tmType=%i\n", mType);
    std::fprintf(file, "\tm_bInteractiveRecognizePattern=%i\n", m_bInteractiveRecognizePattern);
    std::fprintf(file, "\tm_bRecognizeOther=%i\n", m_bRecognizeOther);
    std::fprintf(file, "\tm_iInteractivePatternFeatureGroup=%i\n", m_iInteractivePatternFeatureGroup);
    std::fprintf(file, "\tm_bExtrude=%i\n", m_bExtrude);
    std::fprintf(file, "\tm_bVolume=%i\n", m_bVolume);
    std::fprintf(file, "\tm_bRevolve=%i\n", m_bRevolve);
    std::fprintf(file, "\tm_bHoles=%i\n", m_bHoles);
    std::fprintf(file, "\tm_bChamfil=%i\n", m_bChamfil);
    std::fprintf(file, "\tm_bRibs=%i\n", m_bRibs);
    std::fprintf(file, "\tm_bBaseFlange=%i\n", m_bBaseFlange);
    std::fprintf(file, "\tm_bSketchBend=%i\n", m_bSketchBend);
    std::fprintf(file, "\tm_bHem=%i\n", m_bHem);
    std::fprintf(file, "\tm_bEdgeFlange=%i\n", m_bEdgeFlange);
    std::fprintf(file, "\tm_bDeleteFaces=%i\n", m_bDeleteFaces);
    std::fprintf(file, "\tm_bRecognizeRibNormalToSketch=%i\n", m_bRecognizeRibNormalToSketch);
    std::fprintf(file, "\tm_bRecognizeSimilar=%i\n", m_bRecognizeSimilar);
    // The extra line break at the start, here and on the next line, sets these entries apart with
    // a blank line. The pattern page's own mode, group and check follow as the last block.
    std::fprintf(file, "\n\tm_bActiveXControl=%i\n", m_bActiveXControl);
    std::fprintf(file, "\n\tm_iPatternRecognitionMode=%i\n", m_iPatternRecognitionMode);
    std::fprintf(file, "\tm_iPatternFeatureGroup=%i\n", m_iPatternFeatureGroup);
    std::fprintf(file, "\tm_iPatternCheckWithinSelected=%i\n", m_iPatternCheckWithinSelected);
}
