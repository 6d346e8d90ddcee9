// Face and part colours: COLORREF conversion, faces recoloured and given their colour back,
// the part's display colour, the painting of one face, and the display manager's colouring of
// the faces recognition no longer finds.
#include "document/tests/ServicesTestSupport.h"

#include "document/CDisplayManager.h"
#include "document/KVFaceColorMgr.h"
#include "document/KVPartColorMgr.h"
#include "modeler/PartLinks.h"
#include "platform/host/IFace2.h"
#include "platform/host/IPartDoc.h"

#include <array>

namespace {

using hostentitytest::FaceAt;
using servicestest::DocumentServices;
using servicestest::kOnHoleWall;
using servicestest::kOnTop;

using Values = std::array<double, 9>;

/// The face's own values, or nullopt when it shows the part's.
std::optional<Values> OwnValues(IFace* face) {
    Values values{};
    // Any result other than S_OK reads as no values of its own, so a failing call and a face that
    // shows the part's colour look the same to the tests.
    if (face->GetMaterialPropertyValues(values.data()) != S_OK) return std::nullopt;
    return values;
}

TEST(ColorConversion, AColorRefAndMaterialValuesConvertBothWays) {
    // The sevens are markers: the conversion may write only the first three entries, and the check
    // on entry 3 would notice if it went further.
    Values values{0.5, 0.5, 0.5, 7, 7, 7, 7, 7, 7};
    // A COLORREF holds red in its lowest byte, so 0x4B4BFF is red 0xFF, green 0x4B and blue 0x4B.
    // That gives 1.0 and twice 75/255.
    ColorRefToMaterial(0x4B4BFF, values.data());
    EXPECT_DOUBLE_EQ(values[0], 1.0);
    EXPECT_DOUBLE_EQ(values[1], 75.0 / 255.0);
    EXPECT_DOUBLE_EQ(values[2], 75.0 / 255.0);
    EXPECT_DOUBLE_EQ(values[3], 7.0);
    EXPECT_EQ(MaterialToColorRef(values.data()), 0x4B4BFFu);
    // 185 is 0xB9 and stands in the blue place, the highest of the three bytes, hence 0xB9FFFF.
    const double pale[3] = {1.0, 1.0, 185.0 / 255.0};
    EXPECT_EQ(MaterialToColorRef(pale), 0xB9FFFFu);
}

class Colours : public DocumentServices {
protected:
    void SetUp() override {
        DocumentServices::SetUp();
        m_part = CComQIPtr<IPartDoc>(m_model);
        ASSERT_TRUE(m_part);
        // The part's values are read before a test changes any colour, and they serve as the
        // reference for what a restore has to bring back.
        ASSERT_EQ(m_part->GetMaterialPropertyValues(m_partValues.data()), S_OK);
        m_top = FaceAt(m_model, kOnTop);
        ASSERT_TRUE(m_top);
    }

    CComQIPtr<IPartDoc> m_part;
    Values m_partValues{};
    CComPtr<IFace2> m_top;
};

TEST_F(Colours, AFaceColouredTwiceGetsTheColourItHadBeforeTheFirst) {
    const Values own{0.1, 0.2, 0.3, 1, 1, 0.5, 0.3, 0, 0};
    ASSERT_EQ(m_top->SetMaterialPropertyValues(own.data()), S_OK);
    KVFaceColorMgr manager;
    manager.SetPartColorValues(m_partValues.data());
    EXPECT_EQ(manager.AddFace(MOD_FACE(m_top.p), 0x0000FF), 1);
    // The face is already known, so the count stays 1 and the values saved at the first call are
    // kept. Saving again here would store red as the face's own colour, and RemoveFace would bring
    // that back.
    EXPECT_EQ(manager.AddFace(MOD_FACE(m_top.p), 0x00FF00), 1);
    EXPECT_EQ(manager.GetCount(), 1);
    EXPECT_EQ(MaterialToColorRef(OwnValues(m_top)->data()), 0x00FF00u);
    EXPECT_EQ(manager.RemoveFace(MOD_FACE(m_top.p)), 1);
    EXPECT_EQ(*OwnValues(m_top), own);
    // Once given back, the face is no longer in the manager, so a second removal answers 0.
    EXPECT_EQ(manager.RemoveFace(MOD_FACE(m_top.p)), 0);
}

TEST_F(Colours, AFaceWithoutValuesOfItsOwnGetsThePartsValuesBack) {
    ASSERT_FALSE(OwnValues(m_top));
    {
        KVFaceColorMgr manager;
        manager.SetPartColorValues(m_partValues.data());
        manager.AddFace(MOD_FACE(m_top.p), 0x4B4BFF);
        EXPECT_EQ(MaterialToColorRef(OwnValues(m_top)->data()), 0x4B4BFFu);
    }
    // The manager's end gave every face its colour back.
    EXPECT_EQ(MaterialToColorRef(OwnValues(m_top)->data()), MaterialToColorRef(m_partValues.data()));
}

TEST_F(Colours, ThePartShowsTheDisplayColourUntilRestored) {
    KVPartColorMgr manager(m_document);
    ASSERT_EQ(manager.SaveNSetPartColorValues(), 1);
    Values shown{};
    m_part->GetMaterialPropertyValues(shown.data());
    EXPECT_EQ(MaterialToColorRef(shown.data()), 0xB9FFFFu);
    // Entry 3 lies behind the three colour entries and has to keep the part's value, so the
    // display changes the colour alone.
    EXPECT_EQ(shown[3], m_partValues[3]);
    ASSERT_EQ(manager.RestorePartColorValues(), 1);
    Values restored{};
    m_part->GetMaterialPropertyValues(restored.data());
    EXPECT_EQ(restored, m_partValues);
    KVPartColorMgr without(nullptr);
    EXPECT_EQ(without.SaveNSetPartColorValues(), 0);
}

TEST_F(Colours, OneFaceIsPaintedAndAnUnknownColourLeavesItsValues) {
    IFace* face = m_top.p;
    ASSERT_EQ(m_document->ChangeFaceColorLow(face, FaceColor_Blue, 0), 1);
    EXPECT_EQ(MaterialToColorRef(OwnValues(m_top)->data()), 0xFF0000u);
    const Values painted = *OwnValues(m_top);
    // The value 3 names no known colour. The call still answers 1, so its result does not tell
    // whether the face was painted.
    ASSERT_EQ(m_document->ChangeFaceColorLow(face, static_cast<FaceColor_e>(3), 1), 1);
    EXPECT_EQ(*OwnValues(m_top), painted);
    EXPECT_EQ(m_document->SetAllFacesToPartColor(), 1);
    EXPECT_EQ(MaterialToColorRef(OwnValues(m_top)->data()), MaterialToColorRef(m_partValues.data()));
}

// The face list starts with every face of the displayed body, PreDisplaySetup takes out those
// still found in the processing body, and Display colours what is left. PostDisplayCleanup gives
// the faces and the part their colours back and drops the list.
TEST_F(Colours, TheDisplayColoursOnlyTheFacesTheWorkingBodyLostAndTheCleanupUndoesIt) {
    MOD_BODY body;
    ASSERT_EQ(m_document->GetActivePartBody(body), 1);
    CDisplayManager* display = m_document->GetDisplayManager();
    ASSERT_EQ(display->SetBodyToDisplay(body), 1);
    EXPECT_EQ(display->GetFaceList()->num_ents(), body.num_faces());
    MOD_BODY processing;
    display->GetBodyForProcessing(processing);

    // Every face still there: nothing is coloured, the part still takes the display colour.
    ASSERT_EQ(display->PreDisplaySetup(processing), 1);
    EXPECT_EQ(display->GetFaceList()->num_ents(), 0);
    ASSERT_EQ(display->Display(), 1);
    Values shown{};
    m_part->GetMaterialPropertyValues(shown.data());
    EXPECT_EQ(MaterialToColorRef(shown.data()), 0xB9FFFFu);
    ASSERT_EQ(display->PostDisplayCleanup(), 1);
    EXPECT_EQ(display->GetFaceList(), nullptr);
    // A second cleanup finds no list and still succeeds, so callers may repeat it.
    EXPECT_EQ(display->PostDisplayCleanup(), 1);

    // The hole wall no longer in the working body: that face alone is coloured.
    ASSERT_EQ(display->ReInitDisplayManager(), 1);
    display->GetBodyForProcessing(processing);
    MODENT_LIST faces;
    processing.all_faces(faces);
    // The face stays in the processing body but loses its link to the part, and that is enough for
    // it to count as lost: the setup matches faces by their links.
    for (int i = 0; i < faces.num_ents(); ++i)
        if (MOD_FACE(faces[i]).isOnFace(kOnHoleWall, 0) == 1) RemovePartLink(MOD_FACE(faces[i]));
    // The setup below is called without a body, so the working body has to be stored in the
    // document beforehand.
    m_document->m_WorkingBody = processing;
    m_document->InitFaceColorManager();
    ASSERT_EQ(display->PreDisplaySetup(), 1);
    ASSERT_EQ(display->GetFaceList()->num_ents(), 1);
    ASSERT_EQ(display->Display(), 1);
    const CComPtr<IFace2> wall = FaceAt(m_model, kOnHoleWall);
    ASSERT_TRUE(wall);
    ASSERT_TRUE(OwnValues(wall));
    EXPECT_EQ(MaterialToColorRef(OwnValues(wall)->data()), 0x4B4BFFu);
    // The top face is still linked, so it is left without values of its own even while the hole
    // wall is coloured.
    EXPECT_FALSE(OwnValues(m_top));
    ASSERT_EQ(display->PostDisplayCleanup(), 1);
    EXPECT_EQ(MaterialToColorRef(OwnValues(wall)->data()), MaterialToColorRef(m_partValues.data()));
    Values restored{};
    m_part->GetMaterialPropertyValues(restored.data());
    EXPECT_EQ(restored, m_partValues);
}

}  // namespace
