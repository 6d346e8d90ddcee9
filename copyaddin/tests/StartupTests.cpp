// Start-up of the copy add-in in the host: one application object per process, its event
// sinks on the application and on every part, the menu items and their callbacks, and the
// automation interface through the library loaded by path the way the main library loads it.
#include "copyaddin/ITraxel.h"
#include "copyaddin/tests/TraxelTestSupport.h"
#include "platform/com/CComVariant.h"
#include "platform/windows/Interaction.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/MessageBox.h"

#include <gmock/gmock.h>

#include <algorithm>

using testing::ElementsAre;
using testing::UnorderedElementsAre;
using traxeltest::TraxelTest;
using namespace traxeltest;

namespace {

// The texts keep the host's form of item, "@", menu, as in "&Merge@&File". Callers compare them
// without regard to order, so the order in which the add-in adds its items is not fixed here.
std::vector<std::wstring> MainMenuTexts(const hoststandin::HostController& host) {
    std::vector<std::wstring> texts;
    for (const auto& item : host.MenuItems()) texts.push_back(item.item);
    return texts;
}

class StartupTest : public TraxelTest {};

// The fixture's SetUp has already started the add-in and got 1, so the call in this test is the
// second one. The answer 0 means that no new object was made; the object and the host it holds
// stay as they were.
TEST_F(StartupTest, StartingTwiceKeepsTheFirstApplicationObject) {
    TRXApp* first = TRXApp::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(InitUserDLL3(host.Application()), 0);
    EXPECT_EQ(TRXApp::Instance(), first);
    EXPECT_EQ(TRXApp::GetZanthec(), host.Application());
}

TEST_F(StartupTest, PartsOpenAtStartUpAndPartsOpenedLaterEachGetOneSink) {
    // A part open before start-up: the fixture's add-in started before it, so start a second
    // process-wide object by hand after unloading the first.
    NewPart(L"Early");
    // The detach destroys the fixture's object together with its sinks, which is why the count for
    // "Early" drops to 0. Without this step the next start would answer 0 and never look at the
    // parts already open.
    DllMain(nullptr, DLL_PROCESS_DETACH, nullptr);
    EXPECT_EQ(host.DocumentSinkCount(L"Early"), 0u);
    // The answer 1 shows that the detach really cleared the process-wide object. The fixture's
    // TearDown later unloads this second object in the same way as the first.
    ASSERT_EQ(InitUserDLL3(host.Application()), 1);
    EXPECT_EQ(host.DocumentSinkCount(L"Early"), 1u);

    NewPart(L"Late");
    // The test fires no event itself before this check, so opening the part in the host must be
    // enough to have the sink attached.
    EXPECT_EQ(host.DocumentSinkCount(L"Late"), 1u);
    // Attaching the active document again adds no second sink.
    host.FireApplicationEvent(hostapi::kApplicationEventActiveDocumentAttached, {CComVariant(L"Late")});
    EXPECT_EQ(host.DocumentSinkCount(L"Late"), 1u);
    // A drawing gets none.
    host.NewDocument(hostapi::kDocumentDrawing, L"Sheet");
    EXPECT_EQ(host.DocumentSinkCount(L"Sheet"), 0u);
}

// The two ways of losing a sink are kept apart: the closing event takes it from one part only,
// while the detach takes it from whatever part is left. TearDown sends the detach once more
// afterwards, so the module entry has to cope with an object that is already gone.
TEST_F(StartupTest, AClosingPartLosesItsSinkAndUnloadingLetsEveryPartGo) {
    NewPart(L"A");
    NewPart(L"B");
    ASSERT_EQ(host.DocumentSinkCount(L"A"), 1u);
    // Only the event is sent here. Part A must give up its sink on the announcement, and B must
    // keep its own, so the sinks are tracked per part and not dropped together.
    host.FireDocumentEvent(L"A", hostapi::kPartEventAboutToClose);
    EXPECT_EQ(host.DocumentSinkCount(L"A"), 0u);
    EXPECT_EQ(host.DocumentSinkCount(L"B"), 1u);
    DllMain(nullptr, DLL_PROCESS_DETACH, nullptr);
    EXPECT_EQ(host.DocumentSinkCount(L"B"), 0u);
    EXPECT_EQ(TRXApp::Instance(), nullptr);
}

TEST_F(StartupTest, TheRefreshAddsTheMenuItemsWithTheirCallbacks) {
    NewPart(L"P");
    // Start-up alone adds no items. They come with the host's refresh event, so a test that
    // chooses a menu item has to fire that event first.
    EXPECT_TRUE(host.PopupMenuItems().empty());
    host.FireApplicationEvent(hostapi::kApplicationEventRefreshMenus);
    ASSERT_EQ(host.PopupMenuItems().size(), 3u);
    EXPECT_EQ(host.PopupMenuItems()[0].item, L"&Cut");
    // The text before the comma is the module and command the host calls, and it must match a pair
    // the fixture registers with SetModuleCommand, here "Traxel" and "Cut". What follows the comma
    // is descriptive text, compared in full, so rewording it breaks this test.
    EXPECT_EQ(host.PopupMenuItems()[0].callback, L"Traxel@Cut, Cut the feature in to clip board from the document");
    EXPECT_EQ(host.PopupMenuItems()[1].item, L"Cop&y");
    EXPECT_EQ(host.PopupMenuItems()[1].callback, L"Traxel@Copy, Copy the feature in the clip board to the document");
    EXPECT_EQ(host.PopupMenuItems()[2].item, L"&Export");
    EXPECT_EQ(host.PopupMenuItems()[2].callback, L"Traxel@Export, Exports this feature into a document");
    for (const auto& item : host.PopupMenuItems()) EXPECT_EQ(item.documentType, hostapi::kDocumentPart);
    EXPECT_THAT(MainMenuTexts(host), UnorderedElementsAre(L"&TRX-Paste@&Edit", L"&Merge@&File"));
    const auto merge = std::find_if(host.MenuItems().begin(), host.MenuItems().end(),
                                    [](const auto& item) { return item.item == L"&Merge@&File"; });
    // The assertion stops the test before the iterator is dereferenced when no Merge item was
    // added.
    ASSERT_NE(merge, host.MenuItems().end());
    EXPECT_EQ(merge->position, 3);
    EXPECT_EQ(merge->callback, L"Traxel@Merge, Merges the selected document with active one; So active one gets "
                               L"converted into multibody document");
    // A second refresh adds nothing twice.
    host.FireApplicationEvent(hostapi::kApplicationEventRefreshMenus);
    EXPECT_EQ(host.PopupMenuItems().size(), 3u);
    EXPECT_EQ(host.MenuItems().size(), 2u);
}

// The cases share one application object and run in order, each starting from the state the last
// one left. The popup count starts at 3 and goes 0, 0 for the first case, 3, 3 for the second, 3,
// 0 for the third and 0, 3 for the fourth. Reordering the rows changes the expected numbers.
TEST_F(StartupTest, HidingTheUserInterfaceHoldsAcrossRefreshesUntilShownAgain) {
    struct Case {
        int value;
        SHORT scope;
        std::size_t popupAfterCall;
        std::size_t popupAfterRefresh;
    };
    // Shown first, then each case in turn from there.
    const Case cases[] = {
        {1, 0, 0, 0},  // hidden now and after the refresh
        {0, 0, 3, 3},  // shown again
        {1, 2, 3, 0},  // scope 2: only the flag; the next refresh obeys it
        {0, 2, 0, 3},
    };
    NewPart(L"P");
    host.FireApplicationEvent(hostapi::kApplicationEventRefreshMenus);
    ASSERT_EQ(host.PopupMenuItems().size(), 3u);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " scope " << c.scope);
        // The value 1 hides and 0 shows, which is the reverse of what the method's name suggests.
        // With scope 0 the items change during the call; with scope 2 the count stays as it was
        // until the refresh below.
        TRXApp::Instance()->ShowUserInterface(c.value, c.scope);
        EXPECT_EQ(host.PopupMenuItems().size(), c.popupAfterCall);
        host.FireApplicationEvent(hostapi::kApplicationEventRefreshMenus);
        // In the second case the items are already back when the refresh arrives, so 3 and not 6
        // also shows that a refresh after showing adds no duplicates.
        EXPECT_EQ(host.PopupMenuItems().size(), c.popupAfterRefresh);
    }
}

TEST_F(StartupTest, TheHostsDetachLeavesTheAddInWithoutAHost) {
    NewPart(L"P");
    host.FireApplicationEvent(hostapi::kApplicationEventRefreshMenus);
    // The host's detach differs from unloading the module: the application object stays, and only
    // its pointer to the host becomes null. The clipboard can therefore still be asked for its
    // record count below.
    ASSERT_EQ(host.Detach(), S_OK);
    EXPECT_EQ(TRXApp::GetZanthec(), nullptr);
    // The commands find no host and do nothing.
    Copy();
    Paste();
    Merge();
    EXPECT_EQ(Clipboard().GetRecordCount(), 0);
    // The state of the button does not depend on a host; the function still answers 1 after the
    // detach.
    EXPECT_EQ(updateButton(), 1);
}

TEST_F(StartupTest, TheCopyItemCapturesTheSelectionAndThePasteItemRecreatesIt) {
    CComPtr<IModelDoc> source = NewPart(L"Source");
    // The three points lie at z = 0.02 and run from the origin point towards +x and +y, so the
    // plane is parallel to the front plane but does not coincide with it. The host names it
    // Plane1, the name selected below.
    AddPlane(source, {0, 0, 0.02}, {1, 0, 0.02}, {0, 1, 0.02});
    host.FireApplicationEvent(hostapi::kApplicationEventRefreshMenus);
    SelectFeatures(source, {L"Plane1"});
    // Choosing the item goes through its callback text to the export the fixture registered, so
    // the test covers the link between menu and command as well as the copy itself.
    ASSERT_TRUE(host.ChooseMenuItem(L"Cop&y"));
    EXPECT_EQ(Clipboard().GetRecordCount(), 1);
    NewPart(L"Target");
    ASSERT_TRUE(host.ChooseMenuItem(L"&TRX-Paste@&Edit"));
    EXPECT_THAT(UserFeatures(L"Target"), ElementsAre(L"Plane1:RefPlane"));
    // A paste uses up the captured records. A second paste without another copy would find nothing
    // to create.
    EXPECT_EQ(Clipboard().GetRecordCount(), 0);
}

// Both calls pass the same argument, so the different outcome rests on state the add-in keeps
// between them. The first call shows one message and opens no document, the second opens exactly
// one.
TEST_F(StartupTest, SaveAsXmlFirstOnlySaysItCannotThenImports) {
    const auto file = folder.path() / "plane.xml";
    {
        // The inner block ends after fclose, so the text is written out completely before the
        // import opens the file.
        std::FILE* out = std::fopen(file.string().c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs("<Feature>\n<SPlane><m_rootPoint>0,0,1</m_rootPoint><m_normal>0,0,1</m_normal></SPlane>\n</Feature>\n", out);
        std::fclose(out);
    }
    // The command's argument holds more than a path. The words after the .xml extension have to be
    // cut off before the file can be opened.
    const std::wstring argument = traxeltest::WindowsPath(file) + L" extra";
    const std::size_t documents = host.DocumentCount();
    SaveAsXML(argument.c_str(), 0);
    ASSERT_EQ(winplatform::MessageBoxRecords().size(), 1u);
    EXPECT_EQ(winplatform::MessageBoxRecords()[0].text, L"There is bug in this module. I need two man-days atleast.");
    EXPECT_EQ(host.DocumentCount(), documents);
    SaveAsXML(argument.c_str(), 0);
    EXPECT_EQ(host.DocumentCount(), documents + 1);
    EXPECT_THAT(UserFeatures(traxeltest::TitleOf(host.ActiveDocument())), ElementsAre(L"Plane1:RefPlane"));
}

// ---- the automation interface of the library loaded by path ----------------------------------

/// The add-in as the main library reaches it: the library loaded by full path from the
/// loader's folder, started with the host, its automation object asked for ITraxel.
class LoadedAddInTest : public testing::Test {
protected:
    // The order matters: the library is loaded, its two exports are found by name, it is started
    // with the host, and only then is its automation object requested. This fixture does not start
    // the add-in linked into the test program, so the sinks and menu items seen in the host belong
    // to the loaded library.
    void SetUp() override {
        const std::wstring path = winplatform::ToWindowsPath(std::string(TRAXEL_LIBRARY_FOLDER) + "/Traxel.dll");
        module = LoadLibraryW(path.c_str());
        ASSERT_NE(module, nullptr);
        // GetProcAddress returns an untyped address, so the signatures in these casts must match
        // the exports exactly; the compiler cannot check them.
        auto init = reinterpret_cast<int (*)(IZanthec*)>(GetProcAddress(module, "InitUserDLL3"));
        auto object = reinterpret_cast<LONG (*)(IDispatch**)>(GetProcAddress(module, "GetAddInObject"));
        ASSERT_NE(init, nullptr);
        ASSERT_NE(object, nullptr);
        ASSERT_EQ(init(host.Application()), 1);
        ASSERT_EQ(object(&dispatch), 0);
        ASSERT_TRUE(dispatch);
        ASSERT_EQ(dispatch->QueryInterface(&traxel), S_OK);
    }
    void TearDown() override {
        // Both interface pointers must go before FreeLibrary, because their Release runs code
        // inside the library. The null check covers a failed load and the test that unloads the
        // library itself.
        traxel.Release();
        dispatch.Release();
        if (module != nullptr) FreeLibrary(module);
    }

    /// Invokes a method by name through IDispatch; the status, the boolean answer in *answer.
    HRESULT InvokeByName(const wchar_t* name, std::vector<CComVariant> arguments, bool* answer) {
        DISPID id = 0;
        // An OLECHAR has 16 bits while wchar_t can be wider, so the name is copied character by
        // character into a buffer of the right width. That is enough for the plain ASCII method
        // names used here.
        std::u16string wide(name, name + wcslen(name));
        LPOLESTR names[] = {wide.data()};
        HRESULT status = dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
        // When the name is unknown the function returns here and leaves *answer untouched, so
        // callers should check the status before they trust the answer.
        if (FAILED(status)) return status;
        // IDispatch expects the arguments last first. Copy(feature, 1) therefore arrives with the
        // number at index 0 and the feature at index 1, while callers of this helper can list them
        // in natural order.
        std::reverse(arguments.begin(), arguments.end());
        DISPPARAMS params{arguments.empty() ? nullptr : arguments.data(), nullptr,
                          static_cast<UINT>(arguments.size()), 0};
        CComVariant result;
        status = dispatch->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
        // Any value other than VARIANT_FALSE counts as true, so 1 and -1 are treated alike. A
        // result of another type, or none at all, counts as false.
        if (answer != nullptr) *answer = result.vt == VT_BOOL && result.boolVal != VARIANT_FALSE;
        return status;
    }

    DISPID IdOf(const wchar_t* name) {
        // The status of the lookup is ignored. If it leaves the id unset, -1 remains, which equals
        // none of the expected ids 1 to 17.
        DISPID id = -1;
        std::u16string wide(name, name + wcslen(name));
        LPOLESTR names[] = {wide.data()};
        dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
        return id;
    }

    // The host is declared first and so destroyed last; it outlives the interface pointers of the
    // add-in that is connected to it.
    hoststandin::HostController host;
    HMODULE module = nullptr;
    CComPtr<IDispatch> dispatch;
    CComPtr<ITraxel> traxel;
};

TEST_F(LoadedAddInTest, EveryMethodHasItsDispatchId) {
    // The numbers are part of the interface: a late-bound caller may store an id instead of the
    // name, so methods must not be renumbered when others are added.
    const std::pair<const wchar_t*, DISPID> ids[] = {
        {L"Cut", 1}, {L"Copy", 2}, {L"Paste", 3}, {L"Export", 4}, {L"CutSelectedFeatures", 5},
        {L"CopySelectedFeatures", 6}, {L"ExportSelectedFeatures", 7}, {L"AddImported", 8}, {L"AddSketch", 9},
        {L"Clear", 10}, {L"MergeDocuments", 11}, {L"HideUserInterface", 12}, {L"IgnoreReferenceFeatures", 13},
        {L"set_UnsupportedFeaturesOption", 14}, {L"AllowFailedFeatureCreation", 15},
        {L"storeDimensionOptions", 16}, {L"isDoingEditFeature", 17}};
    for (const auto& [name, id] : ids) EXPECT_EQ(IdOf(name), id) << std::string(name, name + wcslen(name));
}

TEST_F(LoadedAddInTest, CopyAndPasteThroughTheVirtualTableInTheirSlots) {
    CComPtr<IModelDoc> source = host.NewDocument(hostapi::kDocumentPart, L"Source");
    CComPtr<IFeature> plane = traxeltest::AddPlane(source, {0, 0, 0.01}, {1, 0, 0.01}, {0, 1, 0.01});
    ASSERT_TRUE(plane);
    // IUnknown takes slots 0 to 2, so Cut, Copy, Paste and Export follow in 3 to 6. Moving a
    // method in the interface would send these calls to the wrong function.
    VARIANT_BOOL answer = 0;
    // Slots 3 and 6 (Cut, Export) accept and do nothing.
    EXPECT_EQ(traxel->Cut(plane, 1, &answer), S_OK);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(traxel->Export(plane, 1, &answer), S_OK);
    EXPECT_EQ(answer, 0);
    // The count is still 1, the source part alone, so Export has opened no document.
    EXPECT_EQ(host.DocumentCount(), 1u);
    EXPECT_EQ(traxel->Copy(plane, 1, &answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE);
    host.NewDocument(hostapi::kDocumentPart, L"Target");
    EXPECT_EQ(traxel->Paste(&answer), S_OK);
    // Copy answers VARIANT_TRUE, which is -1, but Paste and Clear answer plain 1. Callers should
    // test for nonzero and not compare with VARIANT_TRUE.
    EXPECT_EQ(answer, 1);
    bool found = false;
    // The whole history is searched because a new part already holds features of its own. Type and
    // name are both compared, so another plane does not count.
    for (const auto& record : host.FeatureHistory(L"Target")) found = found || (record.typeName == L"RefPlane" && record.name == L"Plane1");
    EXPECT_TRUE(found);
    EXPECT_EQ(traxel->Clear(&answer), S_OK);
    EXPECT_EQ(answer, 1);
}

TEST_F(LoadedAddInTest, CopyOfAFeatureWithoutARecordAnswersFailure) {
    CComPtr<IModelDoc> source = host.NewDocument(hostapi::kDocumentPart, L"Source");
    ASSERT_TRUE(host.AddMarkerFeature(L"Source", L"", L"Boss", L"Boss-Extrude1"));
    CComPtr<IFeature> boss;
    ASSERT_EQ(source->GetFeatureByName(CComBSTR(L"Boss-Extrude1"), &boss), S_OK);
    // The answer starts as true, so the 0 checked below must have been written by the call.
    VARIANT_BOOL answer = VARIANT_TRUE;
    // S_FALSE is a success code to the SUCCEEDED macro, so a caller that only checks for failure
    // has to read the answer too.
    EXPECT_EQ(traxel->Copy(boss, 1, &answer), S_FALSE);
    EXPECT_EQ(answer, 0);
    // The same failure late-bound, and the selection road answers the error state -1.
    bool copied = true;
    // The late-bound call itself succeeds with S_OK, although the direct call returned S_FALSE.
    // Here the refusal is visible only in the boolean result.
    EXPECT_EQ(InvokeByName(L"Copy", {CComVariant(static_cast<IDispatch*>(boss.p)), CComVariant(SHORT(1))}, &copied), S_OK);
    EXPECT_FALSE(copied);
    traxeltest::SelectFeatures(source, {L"Boss-Extrude1"});
    EXPECT_EQ(traxel->CopySelectedFeatures(0, &answer), S_FALSE);
    // The number -1 is also the value of VARIANT_TRUE, so on this path the status S_FALSE is what
    // tells the error from a success.
    EXPECT_EQ(answer, -1);
    // Nothing not a feature: the query's refusal is the call's status.
    CComPtr<IDispatch> notAFeature;
    // The application object serves as a valid COM object that is not a feature, so the refusal
    // comes from its interface query and not from a null pointer.
    host.Application()->QueryInterface(&notAFeature);
    EXPECT_EQ(traxel->Copy(notAFeature, 1, &answer), E_NOINTERFACE);
}

TEST_F(LoadedAddInTest, HidingTheUserInterfaceRemovesTheLoadedAddInsItems) {
    host.NewDocument(hostapi::kDocumentPart, L"P");
    host.FireApplicationEvent(hostapi::kApplicationEventRefreshMenus);
    ASSERT_EQ(host.PopupMenuItems().size(), 3u);
    VARIANT_BOOL answer = 1;
    EXPECT_EQ(traxel->HideUserInterface(1, 0, &answer), S_OK);
    // The answer is 0 although the call succeeds and the items are gone, so it cannot be read as a
    // sign of failure here.
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(host.PopupMenuItems().empty());
    EXPECT_TRUE(host.MenuItems().empty());
    bool shown = true;
    EXPECT_EQ(InvokeByName(L"HideUserInterface", {CComVariant(LONG(0)), CComVariant(SHORT(0))}, &shown), S_OK);
    // Showing with scope 0 puts the items back at once, with no refresh event in between.
    EXPECT_EQ(host.PopupMenuItems().size(), 3u);
}

TEST_F(LoadedAddInTest, UnloadingTheLibraryDisconnectsFromTheParts) {
    host.NewDocument(hostapi::kDocumentPart, L"P");
    ASSERT_EQ(host.DocumentSinkCount(L"P"), 1u);
    // The pointers are released by hand because the library is freed inside the test; a release
    // after that would call code no longer loaded.
    traxel.Release();
    dispatch.Release();
    ASSERT_TRUE(FreeLibrary(module));
    // Clearing the handle keeps TearDown from freeing the library a second time.
    module = nullptr;
    EXPECT_EQ(host.DocumentSinkCount(L"P"), 0u);
}

}  // namespace
