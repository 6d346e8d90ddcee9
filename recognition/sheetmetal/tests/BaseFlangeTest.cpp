// The sheet-metal base flange: the cross-section analysis on real bent sheets and plates (open
// or closed profile, thickness, bend radius, the flattened wall), the rectangle test, the
// whole-body recognition of a base flange through the exported API with its creation in the
// host at the part's volume, and the document's sheet thickness after a refused attempt.
#include "core/tests/InteractiveApiTestSupport.h"

#include "core/KVRecognitionApi.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "features/CSketchEntity.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IBaseFlangeFeatureData.h"
#include "platform/host/IFeature.h"
#include "platform/kernel/Primitives.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/interactive/CFeatureRecognizer.h"
#include "recognition/sheetmetal/CSheetMetalBaseFlange.h"
#include "tests/support/DraftFixtures.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/HostSessionSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using Ray = appcoretest::FacePick;

constexpr double kPi = 3.14159265358979323846;
constexpr double kThickness = 0.002;
constexpr double kRadius = 0.003;
constexpr double kWidth = 0.04;  // the extrude depth of the bent sheets, along y

// The base is 0.06 long with a 0.03 flange turned up by a quarter turn. The section lies in the xz
// plane, so the profile faces look along -y and +y and the extrude depth is kWidth.
kernel::Shape LSheet() { return testsupport::bentSheet(0.06, kWidth, kThickness, kRadius, kPi / 2, 0.03); }
kernel::Shape USheet() { return testsupport::channelSheet(0.06, kWidth, kThickness, kRadius, kPi / 2, 0.025); }
// The thin direction is z here, so the large faces look up and down and the sheet thickness is the
// extrude depth.
kernel::Shape Plate() { return kernel::makeBox(kernel::Point{0, 0, 0}, 0.08, 0.05, 0.003).value(); }

/// The face of the body through the point whose outward normal is the given one.
MOD_FACE FaceAt(const MOD_BODY& body, const FRPosition& point, const FRUnitVector& normal) {
    // Position alone is not enough, since a point on a shared edge belongs to several faces; the
    // normal settles which one is meant. The first match is returned, and a null face when there
    // is none, which the tests assert against before using it.
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isOnFace(point, 0) == 1 && (face.normal(point) % normal) > 1.0 - 1e-9) return face;
    }
    return MOD_FACE();
}

// Lines come back in sketch order, which the corner checks rely on, and entities of other kinds
// are dropped. The pointers still belong to the sketch, so they must not outlive the flange that
// holds it.
std::vector<const CSketchLine*> LinesOf(const CSketch& sketch) {
    std::vector<const CSketchLine*> lines;
    const CObList& entities = sketch.GetEntities();
    for (POSITION position = entities.GetHeadPosition(); position != nullptr;) {
        if (const auto* line = dynamic_cast<const CSketchLine*>(entities.GetNext(position))) lines.push_back(line);
    }
    return lines;
}

// Keeps the two static recognition switches that the tests change and puts them back afterwards,
// because statics outlive the document of a single test. A test that changes a further switch has
// to restore that one itself.
class BaseFlange : public appcoretest::InteractiveApiEnvironment {
protected:
    void SetUp() override {
        appcoretest::InteractiveApiEnvironment::SetUp();
        // Read after the base class has set up and written back before it tears down, so the base
        // class finds its own values again.
        m_savedAutomatic = KVDocument::m_bRecognizeAutomaticFeatures;
        m_savedSheetMetal = KVDocument::m_bRecognizeSheetMetal;
    }
    void TearDown() override {
        KVDocument::m_bRecognizeAutomaticFeatures = m_savedAutomatic;
        KVDocument::m_bRecognizeSheetMetal = m_savedSheetMetal;
        appcoretest::InteractiveApiEnvironment::TearDown();
    }

    /// The shape opened as the part of the current document, and that document.
    KVDocument* DocumentFor(const kernel::Shape& shape, const std::wstring& title) {
        // The part has to be open first: the API document is then obtained for the part that is
        // current.
        OpenPart(shape, title);
        return GetOrCreateApiDocument();
    }

private:
    int m_savedAutomatic = 0;
    int m_savedSheetMetal = 0;
};

// Builds the flange directly from a profile face and the face opposite, without the recogniser, so
// that the section analysis is tested by itself. An open profile yields the lines of one wall; a
// closed one yields the face's outline.
TEST_F(BaseFlange, TheCrossSectionIsAnOpenBentSheetOrAPlateOutline) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        FRPosition profilePoint;  ///< on the profile face, whose outward normal is -y
        int open;
        std::size_t lines;        ///< lines of the sketch (the plate's outline has four)
        double thickness;
    };
    // This plate is thin along y, unlike Plate(), so the face looking along -y is its large 0.08
    // by 0.05 side and the depth is 0.003. The expected -1.0 is the thickness reported for a
    // closed profile, where no sheet wall was measured.
    const Case cases[] = {
        {"an L: one wall, two lines", LSheet, FRPosition(0.02, 0.0, 0.001), 1, 2, kThickness},
        {"a U: one wall, three lines", USheet, FRPosition(0.03, 0.0, 0.001), 1, 3, kThickness},
        {"a plate: its outline", [] { return kernel::makeBox(kernel::Point{0, 0, 0}, 0.08, 0.003, 0.05).value(); },
         FRPosition(0.04, 0.0, 0.02), 0, 4, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index of the case, taken as a pointer difference, gives each part a title of its
        // own.
        KVDocument* document = DocumentFor(c.shape(), L"Section" + std::to_wstring(&c - cases));
        ASSERT_NE(document, nullptr);
        MOD_BODY body = document->m_WorkingBody;
        const MOD_FACE profile = FaceAt(body, c.profilePoint, FRUnitVector(0, -1, 0));
        ASSERT_TRUE(profile.notNULL());
        // The end face is found by moving the profile point along +y by the depth: 0.04 for the
        // bent sheets, 0.003 for the plate. A wrong depth would miss the face and stop at the
        // assertion below.
        const double depth = c.open == 1 ? kWidth : 0.003;
        const MOD_FACE end = FaceAt(body, c.profilePoint + FRVector(0, depth, 0), FRUnitVector(0, 1, 0));
        ASSERT_TRUE(end.notNULL());
        CSheetMetalBaseFlange flange(depth, profile, end, body);
        EXPECT_EQ(flange.GetType(), KVFeatureBaseFlange);
        EXPECT_EQ(flange.IsOpenProfile(), c.open);
        EXPECT_NEAR(flange.GetSheetThickness(), c.thickness, 1e-9);
        double flangeDepth = 0.0;
        flange.GetDepth(flangeDepth);
        EXPECT_NEAR(flangeDepth, depth, 1e-12);
        const CObList& entities = flange.GetProfileSketch().GetEntities();
        // Together with the count of lines below, this shows that the sketch holds nothing but
        // lines: the bends must have been flattened to corners, leaving no arcs behind.
        EXPECT_EQ(static_cast<std::size_t>(entities.GetCount()), c.lines);
        const std::vector<const CSketchLine*> lines = LinesOf(flange.GetProfileSketch());
        ASSERT_EQ(lines.size(), c.lines);
        if (c.open == 1) {
            // One wall of the sheet: each line ends where the next one meets it, at a sharp corner;
            // the bend radius is the sheet's inner one.
            for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
                // The next line may run in either direction, so both of its ends are accepted, but
                // the current line must meet it at its own end.
                const FRPosition& corner = lines[i]->GetEnd();
                EXPECT_TRUE(corner == lines[i + 1]->GetStart() || corner == lines[i + 1]->GetEnd())
                    << "line " << i << " ends at " << corner.x() << " " << corner.z();
            }
            EXPECT_NEAR(flange.GetBendRadius(), kRadius, 1e-9) << "the inner radius, whichever face the wall is";
            // The dot product of the two directions is zero for a right angle whatever their
            // lengths or senses, so nothing needs normalising. For the U this covers the first of
            // its two corners.
            const double turn = (lines[0]->GetEnd() - lines[0]->GetStart()) % (lines[1]->GetEnd() - lines[1]->GetStart());
            EXPECT_NEAR(turn, 0.0, 1e-12) << "a square bend flattens to a square corner";
        } else {
            // A closed profile has no bend, so the radius is compared with zero exactly, not
            // within a tolerance.
            EXPECT_DOUBLE_EQ(flange.GetBendRadius(), 0.0);
        }
    }
}

TEST_F(BaseFlange, ABendTooCloseToAFoldIsNoOpenProfile) {
    struct Case {
        const char* name;
        double angle;
        int open;
    };
    // The two angles, about 3.037 and 3.072 radians, lie on either side of the limit without
    // stating it: a changed limit shows up here once it leaves the range between them.
    const Case cases[] = {
        {"174 degrees", 174.0 * kPi / 180.0, 1},
        {"176 degrees", 176.0 * kPi / 180.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument* document = DocumentFor(testsupport::bentSheet(0.06, kWidth, kThickness, kRadius, c.angle, 0.03),
                                           L"Fold" + std::to_wstring(&c - cases));
        ASSERT_NE(document, nullptr);
        MOD_BODY body = document->m_WorkingBody;
        // The point sits halfway through the 0.002 thickness of the base, well away from the bend,
        // so the same point works for both angles; the end face is found at the same x and z,
        // kWidth further along y.
        const MOD_FACE profile = FaceAt(body, FRPosition(0.02, 0.0, 0.001), FRUnitVector(0, -1, 0));
        const MOD_FACE end = FaceAt(body, FRPosition(0.02, kWidth, 0.001), FRUnitVector(0, 1, 0));
        ASSERT_TRUE(profile.notNULL() && end.notNULL());
        CSheetMetalBaseFlange flange(kWidth, profile, end, body);
        EXPECT_EQ(flange.IsOpenProfile(), c.open);
        if (c.open == 0) {
            // Refused: the sketch is the face's outline alone, no line of the wall before it.
            MODENT_LIST edges;
            // The expected count is read from the face itself, arcs included. Lines left over from
            // the abandoned wall attempt would make the sketch larger than the outline.
            profile.all_edges(edges);
            EXPECT_EQ(flange.GetProfileSketch().GetEntities().GetCount(), edges.num_ents());
        }
    }
}

// Constructing an open flange writes to the document: a held value equal to the flange's depth is
// taken for that depth and replaced by the measured thickness. A different value is left alone.
TEST_F(BaseFlange, TheSheetThicknessReplacesTheDepthTheDocumentHeld) {
    KVDocument* document = DocumentFor(LSheet(), L"Thickness");
    ASSERT_NE(document, nullptr);
    MOD_BODY body = document->m_WorkingBody;
    const MOD_FACE profile = FaceAt(body, FRPosition(0.02, 0.0, 0.001), FRUnitVector(0, -1, 0));
    const MOD_FACE end = FaceAt(body, FRPosition(0.02, kWidth, 0.001), FRUnitVector(0, 1, 0));
    ASSERT_TRUE(profile.notNULL() && end.notNULL());
    struct Case {
        const char* name;
        double before;
        double after;
    };
    // The depth of this flange is 0.04, so a held 0.04 becomes 0.002, while 0.01 matches nothing
    // and stays.
    const Case cases[] = {{"the depth: the sheet's thickness", kWidth, kThickness}, {"another value stays", 0.01, 0.01}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be set before the constructor runs, since the constructor is what compares and
        // replaces it; the flange object is not used afterwards.
        document->m_SheetMetal.m_dValue = c.before;
        CSheetMetalBaseFlange flange(kWidth, profile, end, body);
        EXPECT_DOUBLE_EQ(document->m_SheetMetal.m_dValue, c.after);
    }
}

TEST_F(BaseFlange, OnlyAFourSidedFaceSquareAtItsCornersIsARectangle) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        FRPosition point;
        FRUnitVector normal;
        bool rectangle;
    };
    // The two refusals fail for different reasons: the L's section has more than four edges, while
    // the trapezoid has four edges but corners that are 10 degrees off square.
    const Case cases[] = {
        {"a plate's top", Plate, FRPosition(0.04, 0.025, 0.003), FRUnitVector(0, 0, 1), true},
        {"a plate's side", Plate, FRPosition(0.04, 0.0, 0.0015), FRUnitVector(0, -1, 0), true},
        {"an L's section", LSheet, FRPosition(0.02, 0.0, 0.001), FRUnitVector(0, -1, 0), false},
        {"a trapezoid: the side of a drafted end",
         [] { return testsupport::blockWithDraftedEnd(0.08, 0.05, 0.03, 10.0 * kPi / 180.0); },
         FRPosition(0.04, 0.0, 0.015), FRUnitVector(0, -1, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument* document = DocumentFor(c.shape(), L"Rectangle" + std::to_wstring(&c - cases));
        ASSERT_NE(document, nullptr);
        const MOD_FACE face = FaceAt(document->m_WorkingBody, c.point, c.normal);
        ASSERT_TRUE(face.notNULL());
        EXPECT_EQ(IsRectangularFace(face), c.rectangle);
    }
    // A null face must answer false, so callers can pass the result of a failed search.
    EXPECT_FALSE(IsRectangularFace(MOD_FACE()));
}

// The code asked for is a boss extrude in every row; the selected type, the automatic switches and
// the sheet data in the document decide whether a flange, a boss or nothing comes back. The
// thickness left in the document is checked along with the type.
TEST_F(BaseFlange, TheSwitchesAndTheSheetTheDocumentKnowsDecideBetweenFlangeAndBoss) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        int interactiveType;
        int automatic;     ///< the automatic run with sheet metal and base flanges
        int partChecked;   ///< the automatic run's sheet-metal check succeeded
        int knownSheet;    ///< the part's sheet came from the host, of this thickness
        double thickness;
        int computed;      ///< the thickness was computed by an earlier recognition
        int typeCode;      ///< 0: nothing recognised
        double thicknessAfter;
    };
    // An L taken as a plain boss leaves its extrude depth, 0.04, in the document where the flange
    // would leave 0.002. The expected thickness thus tells the two outcomes apart as well as the
    // type does.
    const double lDepth = kWidth;
    const double plate = 0.003;
    const Case cases[] = {
        {"an L, nothing asks for sheet metal", LSheet, 0, 0, 0, 0, 0.0, 0, KVFeatureBossExtrude, lDepth},
        {"an L asked for as a base flange", LSheet, 13, 0, 0, 0, 0.0, 0, KVFeatureBaseFlange, kThickness},
        {"an L in an automatic sheet-metal run", LSheet, 0, 1, 0, 0, 0.0, 0, KVFeatureBaseFlange, kThickness},
        {"an L of a sheet-metal part of another thickness", LSheet, 0, 1, 1, 1, 0.01, 0, KVFeatureBossExtrude, 0.01},
        {"an L asked for in a part whose sheet is neither its depth nor its cap", LSheet, 13, 0, 0, 1, 0.01, 0, 0,
         0.01},
        {"an L thicker than the sheet computed before", LSheet, 0, 1, 0, 0, 0.01, 1, 0, 0.01},
        // Outside a sheet-metal run the box measures no sheet.
        {"a plate asked for as a base flange", Plate, 13, 0, 0, 0, 0.0, 0, KVFeatureBaseFlange, 0.0},
        {"a plate of an automatic run whose sheet-metal check failed", Plate, 0, 1, 0, 0, 0.0, 0,
         KVFeatureBossExtrude, plate},
        {"a plate of an automatic run whose sheet-metal check succeeded", Plate, 0, 1, 1, 0, 0.0, 0,
         KVFeatureBaseFlange, plate},
    };
    // The fixture saves only the other two switches, so this one is kept here and put back after
    // the loop.
    const int savedBaseFlange = KVDocument::m_bRecognizeBaseFlange;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument* document = DocumentFor(c.shape(), L"Switches" + std::to_wstring(&c - cases));
        ASSERT_NE(document, nullptr);
        // Type 13 is how the selection asks for a base flange; 0 asks for nothing in particular.
        g_pKVApp->GetSelectionSet()->SetFeatureType(c.interactiveType);
        // One column drives all three switches, so an automatic row always means sheet metal and
        // base flanges together.
        KVDocument::m_bRecognizeAutomaticFeatures = c.automatic;
        KVDocument::m_bRecognizeSheetMetal = c.automatic;
        KVDocument::m_bRecognizeBaseFlange = c.automatic;
        document->m_bSheetMetalPartConfirmed = c.partChecked;
        // A sheet known from the host needs both marks, and its thickness comes from the same row
        // below. The later flag is separate: it marks a thickness that an earlier recognition
        // computed.
        document->m_SheetMetal.m_bIsSheetMetal = c.knownSheet;
        document->m_SheetMetal.m_bDataExtracted = c.knownSheet;
        document->m_SheetMetal.m_dValue = c.thickness;
        document->m_SheetMetal.m_bFlag = static_cast<unsigned char>(c.computed);

        // Recognition works on a copy, which keeps the document's own working body out of whatever
        // the recogniser does to it.
        MOD_BODY body = document->m_WorkingBody.copy();
        CFeatureRecognizer recognizer;
        recognizer.SetBody(body);
        // The recognised features end up in this list and the test owns them, so the loop at the
        // end of the case deletes them.
        CObList results;
        const int codes[] = {KVFeatureBossExtrude};
        EXPECT_EQ(recognizer.Recognize(results, 1, codes), c.typeCode != 0 ? 1 : 0);
        // Stops the case before GetHead could be called on an empty list.
        ASSERT_EQ(results.GetCount(), c.typeCode != 0 ? 1 : 0);
        if (c.typeCode != 0) { EXPECT_EQ(static_cast<KVFeature*>(results.GetHead())->GetType(), c.typeCode); }
        EXPECT_NEAR(document->m_SheetMetal.m_dValue, c.thicknessAfter, 1e-12);
        while (!results.IsEmpty()) delete results.RemoveHead();
    }
    KVDocument::m_bRecognizeBaseFlange = savedBaseFlange;
}

// Runs the whole path: pick a face, recognise through the API, create in the host, then read the
// host's own flange data. The volume measured on opening is the reference for the rebuilt part.
TEST_F(BaseFlange, ABentSheetOrAPlateIsRecognisedWholeAndRebuiltAsABaseFlange) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        // The ray starts outside the part and points at the wanted face: from y = -0.1 along +y it
        // meets the section at y = 0, from y = 0.2 along -y the one at y = 0.04. The plate is
        // picked from above, on a large face.
        Ray pick;
        int open;
        double thickness;  ///< what the host's flange holds
        double radius;
    };
    const Case cases[] = {
        {"an L from its near section", LSheet, Ray{0.02, -0.1, 0.001, 0, 1, 0}, 1, kThickness, kRadius},
        {"an L from its far section", LSheet, Ray{0.02, 0.2, 0.001, 0, -1, 0}, 1, kThickness, kRadius},
        {"a U", USheet, Ray{0.03, -0.1, 0.001, 0, 1, 0}, 1, kThickness, kRadius},
        {"a plate: its thickness is the depth", Plate, Ray{0.04, 0.025, 0.1, 0, 0, -1}, 0, 0.003, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring title = L"Flange" + std::to_wstring(&c - cases);
        const double volume = OpenPart(c.shape(), title);
        ASSERT_GT(volume, 0.0);
        // The document first: its body initialisation clears the host's selection around the
        // copy add-in's copy of the part's features.
        ASSERT_NE(GetOrCreateApiDocument(), nullptr);
        Select({c.pick});
        ASSERT_EQ(Recognize(L"SMBaseFlange"), 1);
        KVDocument* document = GetActiveKVDocument();
        ASSERT_NE(document, nullptr);
        // A base feature is filed in a list of its own, so the ordinary feature list checked
        // further down has to stay empty.
        ASSERT_EQ(document->m_BaseFeatureList.GetCount(), 1);
        auto* flange = dynamic_cast<CSheetMetalBaseFlange*>(document->m_BaseFeatureList.GetHead());
        ASSERT_NE(flange, nullptr) << "a base flange, not a plain boss";
        EXPECT_EQ(flange->IsOpenProfile(), c.open);
        EXPECT_EQ(document->GetFeatureList().GetCount(), 0) << "a base feature is no interactive entry";

        ASSERT_EQ(CreateFeatures(0), 1) << m_host.LastCreationFailure(title);
        // The pointer from before the creation is not reused. The creation may leave no active
        // document, so null is accepted and the conversion flag is checked when there is one.
        document = GetActiveKVDocument();
        if (document != nullptr) {
            EXPECT_EQ(document->m_bSheetMetalConverted, 1);
        }
        // The history is searched by feature type first, which shows a missing flange plainly
        // before the lookup by name below.
        bool hasFlange = false;
        for (const auto& record : m_host.FeatureHistory(title))
            if (record.typeName == hostapi::kTypeBaseFlange) hasFlange = true;
        EXPECT_TRUE(hasFlange);
        CComPtr<IFeature> hostFlange;
        ASSERT_EQ(m_model->GetFeatureByName(CComBSTR(L"Base-Flange1"), &hostFlange), S_OK);
        CComPtr<IDispatch> definition;
        ASSERT_EQ(hostFlange->GetDefinition(&definition), S_OK);
        CComQIPtr<IBaseFlangeFeatureData> data(definition.p);
        ASSERT_TRUE(data);
        // Both start at values that no case expects, 0.0 and -1.0, so a read that fails to fill
        // them cannot pass. The plate's radius really is 0.0, hence the negative start.
        double thickness = 0.0;
        double radius = -1.0;
        data->GetThickness(&thickness);
        data->GetBendRadius(&radius);
        EXPECT_NEAR(thickness, c.thickness, 1e-9);
        EXPECT_NEAR(radius, c.radius, 1e-9);
        // The depth is read for open profiles alone; in the plate the thickness already is the
        // extrude depth and has been checked above.
        if (c.open == 1) {
            double depth = 0.0;
            data->GetDepth(&depth);
            EXPECT_NEAR(depth, kWidth, 1e-9);
        }
        EXPECT_TRUE(appcoretest::SameVolume(volume, testsupport::HostPartVolume(m_model)));
    }
}

// Both attempts share one selection and differ only in the code asked for, so the refusal can be
// put down to the code and not to the picks.
TEST_F(BaseFlange, ARefusedAttemptLeavesTheSheetThicknessItFound) {
    // The selected section of an L is a base flange, but no cut: the attempt measures the
    // sheet and then refuses.
    OpenPart(LSheet(), L"Refused");
    KVDocument* document = GetOrCreateApiDocument();
    ASSERT_NE(document, nullptr);
    Select({Ray{0.02, -0.1, 0.001, 0, 1, 0}});
    CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet();
    ASSERT_NE(selection, nullptr);
    // The host's picks are copied into the selection set first; type 13 is then added to ask for a
    // base flange, with the automatic switch off.
    selection->ReadHostSelection();
    selection->SetFeatureType(13);
    KVDocument::m_bRecognizeAutomaticFeatures = 0;
    CInteractiveRecogMgr* interactive = document->GetInteractiveRecogMgr();
    ASSERT_NE(interactive, nullptr);
    struct Case {
        const char* name;
        int code;
        int result;
    };
    const Case cases[] = {
        {"a cut is refused", KVFeatureCutExtrude, 0},
        {"the base flange is recognised", KVFeatureBaseFlange, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker that is neither the thickness 0.002 nor the depth 0.04. Finding 0.5 again after
        // the refusal means that the measured value did not stay behind; it is set anew for each
        // case because a success overwrites it.
        document->m_SheetMetal.m_dValue = 0.5;
        MOD_BODY body = document->m_WorkingBody.copy();
        CFeatureRecognizer recognizer;
        recognizer.SetBody(body);
        CObList results;
        // Raised just around the call and lowered before the checks, so the mode does not leak
        // into the next case.
        interactive->m_bSelectionRecognition = 1;
        const int codes[] = {c.code};
        const int result = recognizer.Recognize(results, 1, codes);
        interactive->m_bSelectionRecognition = 0;
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(results.GetCount(), c.result);
        // Recognised, the thickness is the sheet's; refused, it is what it was.
        EXPECT_DOUBLE_EQ(document->m_SheetMetal.m_dValue, c.result == 1 ? kThickness : 0.5);
        while (!results.IsEmpty()) delete results.RemoveHead();
    }
    // The selection set belongs to the application object, not to this test, so it is emptied to
    // keep these picks from the tests that follow.
    selection->Clear();
}

}  // namespace
