// The host application: numbered commands, the usage log, the progress bar, revision, toggles,
// the macro recorder and its playback, menus and toolbar, attribute definitions, injected
// failures, the call log and the host's own preferences.
#include "platform/host/tests/HostTestSupport.h"

#include "platform/host/IUserProgressBar.h"
#include "platform/windows/Registry.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

using hoststandin::FailureMode;
using hoststandin::HostController;
using hosttest::Text;

namespace {

/// A VT_ARRAY | VT_BSTR of the strings, as the web-help request passes them.
CComVariant StringArray(const std::vector<std::wstring>& strings) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(strings.size()));
    for (LONG i = 0; i < static_cast<LONG>(strings.size()); ++i) {
        CComBSTR text(strings[static_cast<std::size_t>(i)]);
        // An empty text goes in as a null BSTR, which by convention means the same as an empty
        // string. The array copies each text, so the local one may be freed at the end of the
        // turn.
        SafeArrayPutElement(array, &i, strings[static_cast<std::size_t>(i)].empty() ? nullptr : text.m_str);
    }
    CComVariant value(array);
    // value is returned after this, so it must own a copy of the array; the original is destroyed
    // here or it would leak.
    SafeArrayDestroy(array);
    return value;
}

// gtest builds a new fixture for each test, so documents, menu items, injected failures and logs
// of one test do not reach the next.
class ApplicationTest : public testing::Test {
protected:
    HostController host;
    // Initialised from host, so it has to be declared after it. The tests use the pointer without
    // releasing it.
    IZanthec* app = host.Application();
};

TEST_F(ApplicationTest, RegressionCommandAnswersTheFlagAsBoolean) {
    for (bool regression : {false, true}) {
        host.SetRegressionMode(regression);
        CComVariant empty;
        // A default variant is VT_EMPTY; setting the type alone is enough for VT_NULL, as that
        // type carries no data.
        empty.vt = VT_NULL;
        // Starts as a false boolean, so in the second turn the expected true can only have been
        // written by the command.
        CComVariant result(false);
        ASSERT_EQ(app->RunCommand(hostapi::kCommandRegressionMode, empty, &result), S_OK);
        EXPECT_EQ(result.vt, VT_BOOL);
        // VARIANT_TRUE is -1, not 1, so the flag is translated to the constants before comparing.
        EXPECT_EQ(result.boolVal, regression ? VARIANT_TRUE : VARIANT_FALSE);
    }
}

TEST_F(ApplicationTest, WebHelpCommandRecordsTheSixStringsAndAnswersTheVerdict) {
    // The fourth string is empty and travels as a null BSTR; the record compared at the end must
    // show it as an empty string in its place.
    const std::vector<std::wstring> strings{L"1", L"C:\\help\\KORVAX.chm", L"1013", L"", L"7", L"HelpErrCallback"};
    struct Case {
        bool shown;
        HRESULT status;
    };
    // The verdict comes back twice, as the status and as the boolean. S_FALSE is a success code,
    // so a declined request is not a failed call.
    for (const Case& c : {Case{true, S_OK}, Case{false, S_FALSE}}) {
        host.SetWebHelpAnswer(c.shown);
        CComVariant result(false);
        EXPECT_EQ(app->RunCommand(hostapi::kCommandShowWebHelp, StringArray(strings), &result), c.status);
        EXPECT_EQ(result.vt, VT_BOOL);
        EXPECT_EQ(result.boolVal, c.shown ? VARIANT_TRUE : VARIANT_FALSE);
    }
    // The request that was answered with false is recorded as well.
    ASSERT_EQ(host.WebHelpRequests().size(), 2u);
    EXPECT_EQ(host.WebHelpRequests()[0], strings);
}

TEST_F(ApplicationTest, DocumentsAreFoundAndActivatedByTitle) {
    CComPtr<IModelDoc> none;
    // With no document open the call answers S_FALSE and gives a null pointer, not an error.
    EXPECT_EQ(app->GetActiveDocument(&none), S_FALSE);
    EXPECT_EQ(none.p, nullptr);

    ASSERT_TRUE(host.OpenPartFromShape(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.01), L"plate"));
    CComPtr<IModelDoc> plate = host.ActiveDocument();
    CComPtr<IModelDoc> fresh;
    ASSERT_EQ(app->NewPart(&fresh), S_OK);
    CComBSTR title;
    fresh->GetTitle(&title);
    // The first new part is numbered 1 even though another document is already open.
    EXPECT_EQ(title.ToWString(), L"Part1");

    CComPtr<IModelDoc> activated;
    ASSERT_EQ(app->ActivateDocument(CComBSTR(L"plate"), &activated), S_OK);
    EXPECT_EQ(activated.p, plate.p);
    CComPtr<IModelDoc> active;
    app->GetActiveDocument(&active);
    EXPECT_EQ(active.p, plate.p);
    // Titles are compared with their case. The miss also sets the out pointer to null, though it
    // held the plate from the call before.
    EXPECT_EQ(app->ActivateDocument(CComBSTR(L"PLATE"), &activated), S_FALSE);
    EXPECT_EQ(activated.p, nullptr);

    // Closing the active document makes the last one left active.
    ASSERT_EQ(app->CloseDocument(CComBSTR(L"plate")), S_OK);
    // Released first because the pointer is reused as an out argument, and so that the check below
    // cannot pass on the old document.
    active.Release();
    app->GetActiveDocument(&active);
    EXPECT_EQ(active.p, fresh.p);
    LONG count = 0;
    app->GetDocumentCount(&count);
    EXPECT_EQ(count, 1);
}

TEST_F(ApplicationTest, NumberedCommandRefusesBadArgumentsAndUnknownNumbers) {
    CComVariant result(true);
    // An empty variant is no array, and the next call passes an array of two strings where six are
    // required; both are refused before anything is recorded.
    EXPECT_EQ(app->RunCommand(hostapi::kCommandShowWebHelp, CComVariant(), &result), E_INVALIDARG);
    EXPECT_EQ(app->RunCommand(hostapi::kCommandShowWebHelp, StringArray({L"1", L"2"}), &result), E_INVALIDARG);
    EXPECT_EQ(result.vt, VT_BOOL);  // untouched
    EXPECT_TRUE(host.WebHelpRequests().empty());
    // An unknown number is told apart from bad arguments by its own code, E_NOTIMPL.
    EXPECT_EQ(app->RunCommand(12345, CComVariant(), &result), E_NOTIMPL);
    EXPECT_EQ(app->RunCommand(hostapi::kCommandRegressionMode, CComVariant(), nullptr), E_POINTER);
}

TEST_F(ApplicationTest, UsageLogIsOfferedOnlyWhenGranted) {
    CComPtr<IUsageLog> log;
    // The log is not fetched by a getter: it is another interface of the application object,
    // reached by QueryInterface.
    ASSERT_EQ(app->QueryInterface(&log), S_OK);
    EXPECT_EQ(log->AddRecord(CComBSTR(L"<KORVATH>CMD:MapFeatures </KORVATH>")), S_OK);
    EXPECT_EQ(host.UsageLogRecords(), std::vector<std::wstring>{L"<KORVATH>CMD:MapFeatures </KORVATH>"});

    // The grant is looked at on each query, so withdrawing it refuses the next one although an
    // earlier query succeeded.
    host.SetUsageLogGranted(false);
    CComPtr<IUsageLog> refused;
    EXPECT_EQ(app->QueryInterface(&refused), E_NOINTERFACE);
    EXPECT_EQ(refused.p, nullptr);
}

// One bar, whichever object drives it: positions inside its range only, and only while shown.
TEST_F(ApplicationTest, ProgressBarTakesPositionsInItsRangeWhileShown) {
    CComPtr<IUserProgressBar> bar;
    ASSERT_EQ(app->GetUserProgressBar(&bar), S_OK);
    ASSERT_TRUE(bar);
    // Set to true beforehand, so the false seen after the first call must have been written by it.
    VARIANT_BOOL answer = VARIANT_TRUE;
    // A refusal is told through the answer while the status stays S_OK, so checking the status
    // alone is not enough.
    EXPECT_EQ(bar->UpdateProgress(1, &answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE) << "not shown yet";
    EXPECT_EQ(bar->End(), S_FALSE);
    // The range 3 to 2 is refused and does not show the bar; it is not counted among the starts
    // either, which total one at the end.
    EXPECT_EQ(bar->Start(3, 2, CComBSTR(L""), &answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE) << "an upper end below the lower";

    ASSERT_EQ(bar->Start(0, 4, CComBSTR(L""), &answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE);
    CComPtr<IUserProgressBar> same;
    // The bar was started through the first object and is driven through this one, so the range
    // and the shown state must belong to the host and not to either object.
    ASSERT_EQ(app->GetUserProgressBar(&same), S_OK);
    struct Step {
        LONG position;
        VARIANT_BOOL taken;
    };
    // The range is 0 to 4: 2 lies inside, 5 above, -1 below, and 4 shows that the upper end itself
    // is accepted.
    for (const Step step : {Step{2, VARIANT_TRUE}, Step{5, VARIANT_FALSE}, Step{-1, VARIANT_FALSE}, Step{4, VARIANT_TRUE}}) {
        EXPECT_EQ(same->UpdateProgress(step.position, &answer), S_OK);
        EXPECT_EQ(answer, step.taken) << step.position;
    }
    EXPECT_EQ(same->UpdateTitle(CComBSTR(L"Working"), &answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE);
    EXPECT_EQ(bar->End(), S_OK);
    const hoststandin::UserProgressBarRecord& record = host.UserProgressBar();
    EXPECT_FALSE(record.shown);
    EXPECT_EQ(record.starts, 1);
    // The End called before the bar was shown is not counted.
    EXPECT_EQ(record.ends, 1);
    // Only accepted positions are kept; 5 and -1 leave no trace.
    EXPECT_EQ(record.positions, (std::vector<LONG>{2, 4}));
    EXPECT_EQ(record.titles, std::vector<std::wstring>{L"Working"});
    EXPECT_EQ(same->UpdateTitle(CComBSTR(L"Late"), &answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE) << "ended";
}

TEST_F(ApplicationTest, RevisionTextDefaultsAndCanBeMissing) {
    CComBSTR revision;
    ASSERT_EQ(app->GetRevisionText(&revision), S_OK);
    EXPECT_EQ(revision.ToWString(), L"28.1.0");
    host.SetRevisionText(std::nullopt);
    // An unset revision answers S_FALSE and a null string, so the text from the first call is not
    // left standing.
    EXPECT_EQ(app->GetRevisionText(&revision), S_FALSE);
    EXPECT_EQ(revision.m_str, nullptr);
}

TEST_F(ApplicationTest, TogglesAndOpenStateFlagsAnswerWhatWasSet) {
    SHORT value = -1;
    // A toggle that was never set reads as 0 with S_OK; value starts at -1 so that the 0 must come
    // from the call.
    ASSERT_EQ(app->GetToggle(97, &value), S_OK);
    EXPECT_EQ(value, 0);
    host.SetToggle(97, 1);
    app->GetToggle(97, &value);
    EXPECT_EQ(value, 1);
    // The opposite direction to the step before: now the application writes and the controller
    // reads, so both must share one store.
    EXPECT_EQ(app->SetToggle(97, 0), S_OK);
    EXPECT_EQ(host.Toggle(97), 0);

    host.SetOpenStateFlags(42, 1);
    LONGLONG number = 0;
    LONG flags = 0;
    ASSERT_EQ(app->GetOpenStateFlags(&number, &flags), S_OK);
    EXPECT_EQ(number, 42);
    EXPECT_EQ(flags, 1);
}

TEST_F(ApplicationTest, EachRecordCallAppendsOneMacroLine) {
    VARIANT_BOOL recorded = VARIANT_FALSE;
    ASSERT_EQ(app->RecordMacroLine(CComBSTR(L"Part.ClearSelection"), &recorded), S_OK);
    EXPECT_EQ(recorded, VARIANT_TRUE);
    // A second call adds to the list without replacing the first line, and a conditional line is
    // kept word for word like any other.
    app->RecordMacroLine(CComBSTR(L"#IF KORVAX_ENABLE_ZQAPI_CALLS THEN"), &recorded);
    EXPECT_EQ(host.MacroLines(),
              (std::vector<std::wstring>{L"Part.ClearSelection", L"#IF KORVAX_ENABLE_ZQAPI_CALLS THEN"}));
}

TEST_F(ApplicationTest, MacroPlaybackHandsCallbackLinesToTheCallback) {
    std::wstring target;
    std::wstring command;
    host.SetMacroCallback([&](const std::wstring& t, LONG option, const std::wstring& c) {
        target = t;
        command = c;
        // Answers 5 only when the option arrives as 0, so the result checked below also proves
        // that the middle argument was parsed.
        return option == 0 ? 5 : -1;
    });
    // The line splits into the target, the option 0 and the command with its quotes removed; the
    // callback's return value becomes the answer of the line.
    auto answer = host.ReplayMacroLine(
        L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"SetBodyCheck 1\")");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, 5);
    EXPECT_EQ(target, L"korvax@KVPlaybackManager");
    EXPECT_EQ(command, L"SetBodyCheck 1");
    // A comment line and a directive give no answer at all. That differs from an answer of 0,
    // which a selection that hits nothing gives.
    EXPECT_FALSE(host.ReplayMacroLine(L"'Korvath Block ClearSelection").has_value());
    EXPECT_FALSE(host.ReplayMacroLine(L"#END IF").has_value());
}

TEST_F(ApplicationTest, MacroPlaybackTurnsDoubledQuotesBackIntoOne) {
    std::wstring command;
    host.SetMacroCallback([&](const std::wstring&, LONG, const std::wstring& c) {
        command = c;
        return 1;
    });
    ASSERT_TRUE(host.ReplayMacroLine(
                        L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"PFTreeReRecognize \"\"Cut, 1\"\" 2\")")
                    .has_value());
    // Inside the quoted argument each doubled quote becomes one, and the comma in \"Cut, 1\" does
    // not end the argument, because it stands between the outer quotes.
    EXPECT_EQ(command, L"PFTreeReRecognize \"Cut, 1\" 2");
}

TEST_F(ApplicationTest, MacroPlaybackKeepsEveryBlankOfAQuotedCommand) {
    std::wstring command;
    host.SetMacroCallback([&](const std::wstring&, LONG, const std::wstring& c) {
        command = c;
        return 1;
    });
    // Blanks around the commas and the newline at the end lie outside the quotes and are ignored,
    // while the leading, doubled and trailing blanks of the command must survive.
    ASSERT_TRUE(host.ReplayMacroLine(L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\" , 0 , \" SetBodyCheck  1 \")\n")
                    .has_value());
    EXPECT_EQ(command, L" SetBodyCheck  1 ");
}

TEST_F(ApplicationTest, MacroPlaybackSelectsAtTheRecordedPointAndTellsTheAddInAsTheUsersPicksDo) {
    ASSERT_TRUE(host.OpenPartFromShape(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.01), L"plate"));
    int notified = 0;
    host.SetSelectionNotification([&] { ++notified; });
    // A point of the top face, away from the hole.
    EXPECT_EQ(host.ReplayMacroLine(L"Part.SelectByID \"\", \"FACE\",0.01000000000000, 0.01000000000000, 0.01000000000000"),
              1);
    // The plate is 0.01 thick, so this point lies halfway up the upright edge at its corner.
    // AndSelectByID adds to the selection, which makes two objects in all.
    EXPECT_EQ(host.ReplayMacroLine(L"Part.AndSelectByID \"\", \"EDGE\",0.00000000000000, 0.00000000000000, 0.00500000000000"),
              1);
    CComPtr<ISelectionMgr> selection;
    host.ActiveDocument()->GetSelectionManager(&selection);
    LONG count = 0;
    selection->GetSelectedObjectCount(&count);
    EXPECT_EQ(count, 2);
    // One notification for each line that picked something.
    EXPECT_EQ(notified, 2);
    // The point is far from the plate: the line is understood, so it has an answer, but the answer
    // is 0.
    EXPECT_EQ(host.ReplayMacroLine(L"Part.SelectByID \"\", \"FACE\",5.0, 5.0, 5.0"), 0);
    EXPECT_EQ(notified, 2) << "nothing picked, nothing told";
    EXPECT_EQ(host.ReplayMacroLine(L"Part.ClearSelection"), 1);
    selection->GetSelectedObjectCount(&count);
    EXPECT_EQ(count, 0);
    // Clearing the selection notifies as well, which makes the third call.
    EXPECT_EQ(notified, 3);
}

TEST_F(ApplicationTest, PopupMenuItemsAreAddedThroughTheMenuObjectAndRemovedThroughTheApplication) {
    CComPtr<IMenuManager> menus;
    ASSERT_EQ(app->GetMenuManager(&menus), S_OK);
    const CComBSTR item(L"Korvath@Extract ...@Hole");
    const CComBSTR callback(L"KORVAX.DLL@OnExtractHole@OnExtractEditMenuUpdate");
    VARIANT_BOOL done = VARIANT_FALSE;
    ASSERT_EQ(menus->AddPopupMenuItem(hostapi::kDocumentPart, hostapi::kSelectFace, item, callback, nullptr, 0, &done),
              S_OK);
    EXPECT_EQ(done, VARIANT_TRUE);
    ASSERT_EQ(host.PopupMenuItems().size(), 1u);
    // The callback is stored whole, with module, command and update name still joined by @.
    EXPECT_EQ(host.PopupMenuItems()[0].callback, L"KORVAX.DLL@OnExtractHole@OnExtractEditMenuUpdate");

    // Another selection type is another item: nothing to remove.
    app->RemovePopupMenuItem(hostapi::kDocumentPart, 22, item, callback, nullptr, 0, &done);
    EXPECT_EQ(done, VARIANT_FALSE);
    // The item was added through the menu object and leaves through the application, so both work
    // on the same list. All the values match this time, unlike the selection type before.
    app->RemovePopupMenuItem(hostapi::kDocumentPart, hostapi::kSelectFace, item, callback, nullptr, 0, &done);
    EXPECT_EQ(done, VARIANT_TRUE);
    EXPECT_TRUE(host.PopupMenuItems().empty());
}

TEST_F(ApplicationTest, ToolbarKeepsItsButtonsInOrderUntilRemoved) {
    const CComBSTR module(L"KORVAX.DLL");
    LONG id = 0;
    ASSERT_EQ(app->CreateToolbar(module, CComBSTR(L"Korvath"), 1, 2, -1, 2, &id), S_OK);
    VARIANT_BOOL done = VARIANT_FALSE;
    app->AddToolbarButton(module, id, 0, CComBSTR(L"UI_OnExtractFeatures@UI_OnUpdate_TB_ExtractFeatures"), &done);
    EXPECT_EQ(done, VARIANT_TRUE);
    app->AddToolbarButton(module, id, 1, nullptr, &done);
    // No toolbar has this id, so the button is refused; the count of two buttons below shows that
    // it did not land on the existing toolbar.
    app->AddToolbarButton(module, id + 1, 2, CComBSTR(L"lost"), &done);
    EXPECT_EQ(done, VARIANT_FALSE);

    ASSERT_EQ(host.Toolbars().size(), 1u);
    const hoststandin::Toolbar& toolbar = host.Toolbars()[0];
    EXPECT_EQ(toolbar.menuPosition, -1);
    ASSERT_EQ(toolbar.buttons.size(), 2u);
    // A button added with a null callback is kept as one with an empty command, and it holds its
    // place in the order.
    EXPECT_EQ(toolbar.buttons[1].command, L"");
    app->RemoveToolbar(module, id, &done);
    // Removal marks the toolbar and leaves it in the list, so the record can still be read at
    // index 0.
    EXPECT_TRUE(host.Toolbars()[0].removed);
}

TEST_F(ApplicationTest, MenuItemsAreKeptWithTheirCallbacks) {
    LONG id = 0;
    ASSERT_EQ(app->AddMenuItem(hostapi::kDocumentPart, CComBSTR(L"Copy Feature@Edit"), -1,
                               CComBSTR(L"Traxel.dll@Copy@updateButton"), &id),
              S_OK);
    EXPECT_GT(id, 0);
    ASSERT_EQ(host.MenuItems().size(), 1u);
    VARIANT_BOOL removed = VARIANT_FALSE;
    // Removed here with the callback it was added with; the frame tests pass null in that place
    // and their items are removed too.
    app->RemoveMenuItem(hostapi::kDocumentPart, CComBSTR(L"Copy Feature@Edit"), CComBSTR(L"Traxel.dll@Copy@updateButton"),
                        &removed);
    EXPECT_EQ(removed, VARIANT_TRUE);
    EXPECT_TRUE(host.MenuItems().empty());
}

TEST_F(ApplicationTest, AttributeDefinitionMustBeRegisteredOnceBeforeItMakesAttributes) {
    ASSERT_TRUE(host.OpenPartFromShape(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.01), L"plate"));
    CComPtr<IModelDoc> document = host.ActiveDocument();
    CComPtr<IFeature> first;
    document->GetFirstFeature(&first);
    // The feature is asked for its entity interface, since that is what an attribute takes as its
    // owner.
    CComQIPtr<IEntity> owner(first.p);

    CComPtr<IAttributeDef> definition;
    ASSERT_EQ(app->DefineAttribute(CComBSTR(L"ZRVKVChamFilAttrib1"), &definition), S_OK);
    CComPtr<IAttribute> attribute;
    // Creating the definition is not enough: until it is registered, making an attribute from it
    // fails.
    EXPECT_EQ(definition->CreateInstance(document, owner, CComBSTR(L"E0"), 1, &attribute), E_FAIL);

    VARIANT_BOOL registered = VARIANT_FALSE;
    definition->Register(&registered);
    EXPECT_EQ(registered, VARIANT_TRUE);
    CComPtr<IAttributeDef> twin;
    // A second definition with the same name can be created, but its Register answers false, so
    // the name stays in the list once.
    app->DefineAttribute(CComBSTR(L"ZRVKVChamFilAttrib1"), &twin);
    twin->Register(&registered);
    EXPECT_EQ(registered, VARIANT_FALSE);
    EXPECT_EQ(host.RegisteredAttributeNames(), std::vector<std::wstring>{L"ZRVKVChamFilAttrib1"});

    // The same definition object that failed before now works, so registering changes its state
    // and no new object is needed.
    ASSERT_EQ(definition->CreateInstance(document, owner, CComBSTR(L"E0"), 1, &attribute), S_OK);
    ASSERT_EQ(host.Attributes().size(), 1u);
    EXPECT_EQ(host.Attributes()[0].name, L"E0");
    // The owner is the document's first feature, which is a reference plane, and the type is taken
    // from it.
    EXPECT_EQ(host.Attributes()[0].ownerType, hostapi::kSelectReferencePlane);
}

TEST_F(ApplicationTest, InjectedFailureIsAnsweredOnceOrUntilCleared) {
    ASSERT_TRUE(host.OpenPartFromShape(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.01), L"plate"));
    CComPtr<IModelDoc> document;

    // Named by interface and method, and used up by one call: the next call of the method does its
    // normal work.
    host.FailCall("IZanthec::GetActiveDocument", E_FAIL, FailureMode::Once);
    EXPECT_EQ(app->GetActiveDocument(&document), E_FAIL);
    EXPECT_EQ(document.p, nullptr);
    EXPECT_EQ(app->GetActiveDocument(&document), S_OK);

    // By the method's name alone, for every interface; a success code skips the work too.
    host.FailCall("GetTitle", S_FALSE);
    CComBSTR title;
    EXPECT_EQ(document->GetTitle(&title), S_FALSE);
    EXPECT_EQ(document->GetTitle(&title), S_FALSE);
    // The method's body was skipped, so no title was written even though the status was a success
    // code.
    EXPECT_EQ(title.m_str, nullptr);
    host.ClearFailures();
    EXPECT_EQ(document->GetTitle(&title), S_OK);
    EXPECT_EQ(title.ToWString(), L"plate");
}

TEST_F(ApplicationTest, CallLogKeepsTheCallsInOrder) {
    // Drops whatever was logged before, so that the whole log can be compared with the three calls
    // made below.
    host.ClearCallLog();
    CComPtr<IModelDoc> document;
    app->GetActiveDocument(&document);
    SHORT value = 0;
    app->GetToggle(97, &value);
    app->SetToggle(97, 0);
    // The log holds interface and method names without arguments, in the order of the calls.
    EXPECT_EQ(host.CallLog(), (std::vector<std::string>{"IZanthec::GetActiveDocument", "IZanthec::GetToggle",
                                                        "IZanthec::SetToggle"}));
    EXPECT_EQ(host.CallCount("IZanthec::GetToggle"), 1u);
}

TEST_F(ApplicationTest, HostPreferenceLandsUnderTheHostsOwnKey) {
    // Written through the controller and read back with the plain registry functions, so the test
    // checks where the value really lies.
    ASSERT_TRUE(host.SetHostPreference(L"Fully Constrained Sketch", 1));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Zanthera\\General", 0, KEY_READ, &key), 0);
    DWORD value = 0;
    // Goes in as the room in the buffer and comes back as the number of bytes stored.
    DWORD size = sizeof(value);
    DWORD type = 0;
    // The registry functions return a Win32 code, where 0 is success. The check is not fatal, so
    // the key is closed below even when the value is missing.
    EXPECT_EQ(RegQueryValueExW(key, L"Fully Constrained Sketch", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
              0);
    RegCloseKey(key);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(value, 1u);
}

// Uses no fixture, so that the only controller made here lives and dies inside the inner block.
TEST(HostLifetime, EveryHostObjectGoesWithItsLastReference) {
    // Measured and not assumed to be zero, since the count covers the process and other objects
    // may be alive.
    const long before = HostController::LiveObjectCount();
    {
        HostController host;
        auto opened = host.OpenPartFromShape(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.01), L"plate");
        ASSERT_TRUE(opened);
        CComPtr<IBody2> body = hosttest::BodyOf(*opened);
        CComVariant faces;
        body->GetFaces(&faces);
        // Walks from face to loop, coedge, partner and surface, so that objects which refer to one
        // another are made. If two of them kept each other alive, the count would not fall back at
        // the end.
        for (const auto& face : hosttest::Elements<IFace2>(faces)) {
            CComPtr<ILoop2> loop;
            face->GetFirstLoop(&loop);
            CComPtr<ICoEdge> coedge;
            loop->GetFirstCoEdge(&coedge);
            CComPtr<ICoEdge> partner;
            coedge->GetPartner(&partner);
            CComPtr<ISurface> surface;
            face->GetSurface(&surface);
        }
        // Proves that objects were counted at all; without it the last check would also pass on a
        // counter that never moves.
        EXPECT_GT(HostController::LiveObjectCount(), before);
    }
    // The block has ended: the smart pointers and the variant have dropped their references and
    // the controller is destroyed, so nothing made inside may remain.
    EXPECT_EQ(HostController::LiveObjectCount(), before);
}

}  // namespace
