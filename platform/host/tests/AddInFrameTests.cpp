// What an add-in's frame asks of the host: documents opened by path and walked in order, the
// application's new-document and detach events, items of the frame's menus and toolbar buttons
// whose callbacks the host calls by name, and the file-open question answered by the test.
#include "platform/host/tests/HostTestSupport.h"

#include "platform/windows/Paths.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using hoststandin::HostController;
using hosttest::RecordingSink;
using korvath::com::MakeComObject;

namespace {

// Plays the part of an add-in against a real HostController: the calls go in through the
// application and frame interfaces, and the outcome is read back partly through them and partly
// from the controller's own records. Before each test the fixture writes a STEP plate into a
// temporary folder, and tests that need a part file make it by opening that plate and saving it.
// The menu and toolbar tests first bind lambdas to a module and command name, then add items
// through the interfaces, and finally choose or press them through the controller to see which
// lambda ran.
std::wstring TitleOf(IModelDoc* document) {
    CComBSTR title;
    document->GetTitle(&title);
    return title.ToWString();
}

/// The titles of the open documents as the application walks them, first to last.
std::vector<std::wstring> WalkDocuments(IZanthec* app) {
    std::vector<std::wstring> titles;
    CComPtr<IModelDoc> document;
    // Only S_OK starts the walk; S_FALSE, though a success code, gives the empty list.
    if (app->GetFirstDocument(&document) != S_OK) return titles;
    while (document) {
        titles.push_back(TitleOf(document));
        // A fresh pointer for each step: document must stay held while it is the argument of the
        // call, and the assignment afterwards releases it. When the call leaves next null, the
        // loop ends.
        CComPtr<IModelDoc> next;
        app->GetNextDocument(document, &next);
        document = next;
    }
    return titles;
}

// The tests open and close files with strings made by this one conversion, so a path given to
// CloseDocument has the same form as the one given to OpenDocument.
std::wstring WindowsPath(const std::filesystem::path& path) { return winplatform::ToWindowsPath(path.string()); }

class AddInFrameTest : public testing::Test {
protected:
    void SetUp() override {
        plateFile = testsupport::writeStepFile(folder, testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.01),
                                               "plate.step");
        app = host.Application();
    }

    /// Saves the active document as a part file of the folder.
    std::filesystem::path SavePartFile(const std::string& name) {
        const auto path = folder.path() / name;
        VARIANT_BOOL saved = VARIANT_FALSE;
        // The check is EXPECT because gtest's ASSERT can only return from a void function and this
        // helper returns a path. A failed save is reported, but the test goes on.
        EXPECT_EQ(host.ActiveDocument()->SaveAs(CComBSTR(WindowsPath(path).c_str()), &saved), S_OK);
        EXPECT_EQ(saved, VARIANT_TRUE);
        return path;
    }

    HRESULT Open(const std::filesystem::path& path, LONG& error, CComPtr<IModelDoc>& document) {
        // Lets callers reuse one pointer for several opens: the old reference is dropped before
        // the address is handed out, and a failed open cannot be mistaken for the previous
        // document.
        document.Release();
        return app->OpenDocument(CComBSTR(WindowsPath(path).c_str()), hostapi::kDocumentPart, 1, &error, &document);
    }

    // Members are destroyed in reverse order, so standing before host means the folder object
    // outlives the controller and the documents opened from it.
    testsupport::TemporaryFolder folder;
    std::filesystem::path plateFile;
    HostController host;
    // Borrowed from host and not released by the tests, so it may be used only while host lives.
    IZanthec* app = nullptr;
};

// The expected order follows the opens: closing the first plate leaves only the new part, the part
// file then joins as the second document and the STEP file as the third.
TEST_F(AddInFrameTest, DocumentsOpenByPathAndTheApplicationWalksThemInOrder) {
    ASSERT_TRUE(host.OpenPart(plateFile));
    const auto partFile = SavePartFile("plate.zqtprt");
    CComPtr<IModelDoc> fresh;
    ASSERT_EQ(app->NewPart(&fresh), S_OK);
    // The controller closes by title, here without an extension, whereas the application's
    // CloseDocument further down is given a full path.
    ASSERT_TRUE(host.CloseDocument(L"plate"));

    LONG error = -1;
    CComPtr<IModelDoc> opened;
    ASSERT_EQ(Open(partFile, error, opened), S_OK) << host.LastOpenFailure();
    EXPECT_EQ(error, hostapi::kOpenErrorNone);
    // Kept as text because opened is reused for the STEP file before the title is compared again.
    const std::wstring fromPartFile = TitleOf(opened);
    EXPECT_EQ(fromPartFile, L"plate");
    CComPtr<IModelDoc> active;
    app->GetActiveDocument(&active);
    // Comparing the pointers themselves shows that the document just opened became the active one,
    // which equal titles would not prove.
    EXPECT_EQ(active.p, opened.p);
    // The part file keeps the history: the imported body after the system features.
    LONG features = 0;
    opened->GetFeatureCount(&features);
    EXPECT_EQ(features, 5);

    ASSERT_EQ(Open(plateFile, error, opened), S_OK) << host.LastOpenFailure();
    // The last title is asked of the document instead of being spelled out, because the part file
    // already holds the title plate.
    EXPECT_EQ(WalkDocuments(app), (std::vector<std::wstring>{TitleOf(fresh), L"plate", TitleOf(opened)}));

    // A file open already is activated again, not opened twice.
    CComPtr<IModelDoc> again;
    ASSERT_EQ(Open(partFile, error, again), S_OK);
    EXPECT_EQ(TitleOf(again), fromPartFile);
    EXPECT_EQ(host.DocumentCount(), 3u);

    // A document that is not open has no next one.
    CComPtr<IModelDoc> next;
    EXPECT_EQ(app->GetNextDocument(nullptr, &next), E_INVALIDARG);

    // The add-in closes what it opened by the path it opened it with.
    EXPECT_EQ(app->CloseDocument(CComBSTR(WindowsPath(partFile).c_str())), S_OK);
    EXPECT_EQ(WalkDocuments(app), (std::vector<std::wstring>{TitleOf(fresh), TitleOf(opened)}));
    // Closing the same path twice answers S_FALSE the second time. That is a success code, so a
    // FAILED() test would not notice it.
    EXPECT_EQ(app->CloseDocument(CComBSTR(WindowsPath(partFile).c_str())), S_FALSE);
}

TEST_F(AddInFrameTest, AFileThatCannotBeOpenedGivesItsErrorAndNoDocument) {
    // This file and the next exist but hold nothing usable, which separates a read failure from a
    // file that is not found. Each temporary stream closes its file at the end of its statement,
    // before any open is tried.
    std::ofstream(folder.path() / "foreign.zqtprt") << "not a part file\n";
    std::ofstream(folder.path() / "empty.step");
    struct Case {
        const char* name;
        LONG type;
        LONG error;
    };
    // Missing and unreadable files are each tried with both extensions. The last case names the
    // good plate written by SetUp, so only the requested document type can be the reason for
    // refusal.
    const Case cases[] = {
        {"missing.zqtprt", hostapi::kDocumentPart, hostapi::kOpenErrorFileNotFound},
        {"missing.step", hostapi::kDocumentPart, hostapi::kOpenErrorFileNotFound},
        {"foreign.zqtprt", hostapi::kDocumentPart, hostapi::kOpenErrorReadFailed},
        {"empty.step", hostapi::kDocumentPart, hostapi::kOpenErrorReadFailed},
        {"plate.step", hostapi::kDocumentAssembly, hostapi::kOpenErrorWrongType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The error and the document are made anew for each case, so neither can carry over a
        // result from the case before.
        LONG error = -1;
        CComPtr<IModelDoc> document;
        // A file that cannot be opened answers S_FALSE, not a failure code, so a caller has to
        // look at the document pointer or the error number.
        EXPECT_EQ(app->OpenDocument(CComBSTR(WindowsPath(folder.path() / c.name).c_str()), c.type, 1, &error,
                                    &document),
                  S_FALSE);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(document.p, nullptr);
        EXPECT_FALSE(host.LastOpenFailure().empty());
        EXPECT_EQ(host.DocumentCount(), 0u);
    }
    CComPtr<IModelDoc> document;
    // Unusable arguments do answer with a failure code; here both the path and the error pointer
    // are null.
    EXPECT_EQ(app->OpenDocument(nullptr, hostapi::kDocumentPart, 1, nullptr, &document), E_INVALIDARG);
}

TEST_F(AddInFrameTest, ApplicationSinksHearEachNewDocumentWithItsTypeAndTheDetachOnce) {
    CComPtr<RecordingSink> sink = MakeComObject<RecordingSink>();
    // Connected before the first document is made, so the event list starts from nothing and
    // covers all three documents.
    ASSERT_EQ(sink->Connect(app), S_OK);

    CComPtr<IModelDoc> part;
    ASSERT_EQ(app->NewPart(&part), S_OK);
    // Made through the controller instead of the application interface, to show that this way
    // raises the same event.
    host.NewDocument(hostapi::kDocumentDrawing, L"sheet");
    LONG error = 0;
    CComPtr<IModelDoc> opened;
    ASSERT_EQ(Open(plateFile, error, opened), S_OK);
    // Opened again: no new document, no event.
    ASSERT_EQ(Open(plateFile, error, opened), S_OK);

    // Fatal on purpose: the loop below indexes the events by the size of the expected list.
    ASSERT_EQ(sink->events.size(), 3u);
    // The pairs hold plain pointers. The smart pointers above keep two of the documents alive, and
    // the host's document list supplies the drawing.
    const std::vector<std::pair<IModelDoc*, LONG>> expected = {
        {part, hostapi::kDocumentPart}, {host.FindDocument(L"sheet"), hostapi::kDocumentDrawing},
        {opened, hostapi::kDocumentPart}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& event = sink->events[i];
        EXPECT_EQ(event.id, hostapi::kApplicationEventDocumentNew);
        ASSERT_EQ(event.arguments.size(), 2u);
        ASSERT_EQ(event.arguments[0].vt, VT_DISPATCH);
        // The document argument answers the document interface, as an add-in's sink asks it.
        CComQIPtr<IModelDoc> document(event.arguments[0].pdispVal);
        EXPECT_EQ(document.p, expected[i].first);
        EXPECT_EQ(event.arguments[1].vt, VT_I4);
        EXPECT_EQ(event.arguments[1].lVal, expected[i].second);
    }

    // Emptied so that the count after the two detaches is theirs alone: one event, since the
    // second Detach answers S_FALSE and sends nothing.
    sink->events.clear();
    EXPECT_EQ(host.Detach(), S_OK);
    EXPECT_EQ(host.Detach(), S_FALSE);
    ASSERT_EQ(sink->events.size(), 1u);
    EXPECT_EQ(sink->events[0].id, hostapi::kApplicationEventDetach);
    EXPECT_TRUE(sink->events[0].arguments.empty());
    sink->Disconnect();
}

TEST_F(AddInFrameTest, MenuItemsOfTheFrameCallTheirCommandsByNameAndLeaveByTheirNames) {
    std::vector<std::wstring> called;
    // The command name is captured by value because the loop variable is gone by the time an item
    // is chosen; called is captured by reference so that all three commands write to one list.
    for (const wchar_t* command : {L"Cut", L"Paste", L"Merge"})
        host.SetModuleCommand(L"Traxel", command, [&called, command] { called.push_back(command); });

    CComPtr<IFrame> frame;
    ASSERT_EQ(app->GetFrame(&frame), S_OK);
    VARIANT_BOOL added = VARIANT_FALSE;
    // In the callback text the module stands before the @ and the command ends at the comma. The
    // sentence after it is no part of the name, as choosing the item runs plain Cut.
    ASSERT_EQ(frame->AddMenuPopupItem(hostapi::kDocumentPart, hostapi::kSelectBodyFeature, CComBSTR(L"&Cut"),
                                      CComBSTR(L"Traxel@Cut, Cut the feature in to clip board from the document"), 0, 0,
                                      &added),
              S_OK);
    EXPECT_EQ(added, VARIANT_TRUE);
    LONG id = 0;
    ASSERT_EQ(frame->AddMenu(CComBSTR(L"&Edit"), CComBSTR(L"&TRX-Paste"), -1,
                             CComBSTR(L"Traxel@Paste, Pastes the feature in the clip board to the document"), &id),
              S_OK);
    EXPECT_GT(id, 0);
    // The commands were bound to Traxel, yet this callback says Traxel.dll and carries a third
    // part after the command. Choosing the item below still reaches Merge.
    ASSERT_EQ(frame->AddMenu(CComBSTR(L"&File"), CComBSTR(L"&Merge"), 3, CComBSTR(L"Traxel.dll@Merge@updateButton"),
                             &id),
              S_OK);
    // An empty menu name is refused and adds nothing, which the count of two below confirms; the
    // popup item is not counted there either.
    EXPECT_EQ(frame->AddMenu(CComBSTR(L""), CComBSTR(L"&Lost"), 0, CComBSTR(L"Traxel@Cut"), &id), E_INVALIDARG);
    ASSERT_EQ(host.MenuItems().size(), 2u);
    // AddMenu receives menu and item apart, and the host joins them as item@menu: &File and &Merge
    // become &Merge@&File. Choosing and removing use this joined name.
    EXPECT_EQ(host.MenuItems()[1].item, L"&Merge@&File");
    EXPECT_EQ(host.MenuItems()[1].position, 3);

    struct Choice {
        const wchar_t* item;
        const wchar_t* command;
    };
    for (const Choice& choice : {Choice{L"&Cut", L"Cut"}, Choice{L"&TRX-Paste@&Edit", L"Paste"},
                                 Choice{L"&Merge@&File", L"Merge"}}) {
        SCOPED_TRACE(choice.item);
        // Cleared before each choice, so the comparison proves that exactly one command ran and
        // that it was the right one.
        called.clear();
        const auto chosen = host.ChooseMenuItem(choice.item);
        ASSERT_TRUE(chosen) << chosen.error().message;
        EXPECT_EQ(called, std::vector<std::wstring>{choice.command});
    }
    // The item's text without its menu does not find it, although the popup item above answers to
    // its bare text.
    EXPECT_FALSE(host.ChooseMenuItem(L"&TRX-Paste"));

    // The main-menu items stand in every document type and leave by "item@menu" alone.
    VARIANT_BOOL removed = VARIANT_FALSE;
    app->RemoveMenuItem(hostapi::kDocumentPart, CComBSTR(L"&TRX-Paste@&Edit"), nullptr, &removed);
    EXPECT_EQ(removed, VARIANT_TRUE);
    app->RemoveMenuItem(hostapi::kDocumentAssembly, CComBSTR(L"&Merge@&File"), nullptr, &removed);
    EXPECT_EQ(removed, VARIANT_TRUE);
    EXPECT_TRUE(host.MenuItems().empty());
    // The popup item is not among MenuItems, so the empty list above says nothing about it. It
    // leaves through its own call, which names the selection type and the callback as well.
    app->RemovePopupMenuItem(hostapi::kDocumentPart, hostapi::kSelectBodyFeature, CComBSTR(L"&Cut"),
                             CComBSTR(L"Traxel@Cut, Cut the feature in to clip board from the document"), nullptr, 0,
                             &removed);
    EXPECT_EQ(removed, VARIANT_TRUE);
    EXPECT_FALSE(host.ChooseMenuItem(L"&Cut"));
}

TEST_F(AddInFrameTest, ACallbackNoModuleAnswersIsRefusedWithItsName) {
    LONG id = 0;
    // Nothing is bound to either callback. The items can be added all the same, and the refusal
    // comes only when they are chosen.
    app->AddMenuItem(hostapi::kDocumentPart, CComBSTR(L"Orphan@Tools"), -1, CComBSTR(L"NoSuchModule@Run"), &id);
    app->AddMenuItem(hostapi::kDocumentPart, CComBSTR(L"Nameless@Tools"), -1, CComBSTR(L"NoModuleHere"), &id);
    const auto orphan = host.ChooseMenuItem(L"Orphan@Tools");
    ASSERT_FALSE(orphan);
    // Finding the callback's name in the message shows that the item itself was found and only its
    // command was missing.
    EXPECT_NE(orphan.error().message.find("NoSuchModule@Run"), std::string::npos) << orphan.error().message;
    EXPECT_FALSE(host.ChooseMenuItem(L"Nameless@Tools"));
}

TEST_F(AddInFrameTest, ToolbarButtonsCallTheirCommandsInTheToolbarsModule) {
    int extracts = 0;
    // Bound under the bare file name, while the toolbar below is created with the module's full
    // path. The press reaches the command, so the host matches the two by file name.
    host.SetModuleCommand(L"KORVAX.DLL", L"UI_OnExtractFeatures", [&] { ++extracts; });
    const CComBSTR module(L"C:\\Program Files\\Korvath\\KORVAX.DLL");
    LONG toolbar = 0;
    ASSERT_EQ(app->CreateToolbar(module, CComBSTR(L"Korvath"), 1, 2, -1, 2, &toolbar), S_OK);
    VARIANT_BOOL added = VARIANT_FALSE;
    // Only the part before the @ is run by a press; nothing is bound to the name after it.
    app->AddToolbarButton(module, toolbar, 0, CComBSTR(L"UI_OnExtractFeatures@UI_OnUpdate_TB_ExtractFeatures"), &added);
    app->AddToolbarButton(module, toolbar, 1, nullptr, &added);

    ASSERT_TRUE(host.PressToolbarButton(toolbar, 0));
    EXPECT_EQ(extracts, 1);
    EXPECT_FALSE(host.PressToolbarButton(toolbar, 1));  // a separator
    EXPECT_FALSE(host.PressToolbarButton(toolbar, 7));
    app->RemoveToolbar(module, toolbar, &added);
    EXPECT_FALSE(host.PressToolbarButton(toolbar, 0));
    // Still one: neither the separator, the absent button 7 nor the removed toolbar ran the
    // command.
    EXPECT_EQ(extracts, 1);
}

// The merge of a part file as an add-in makes it: ask for the file, open it by the path chosen,
// read its history, close it by that path.
TEST_F(AddInFrameTest, FileOpenQuestionIsAnsweredByTheQueuedPathOrCancelled) {
    ASSERT_TRUE(host.OpenPart(plateFile));
    const auto partFile = SavePartFile("merged.zqtprt");
    // Saving as merged.zqtprt has not changed the title, so the document is still closed as plate.
    ASSERT_TRUE(host.CloseDocument(L"plate"));
    CComPtr<IModelDoc> target;
    ASSERT_EQ(app->NewPart(&target), S_OK);

    // Answers are used up in the order they are queued: the path goes to the first question and
    // the empty optional cancels the second.
    host.QueueOpenFileAnswer(partFile);
    host.QueueOpenFileAnswer(std::nullopt);
    CComBSTR chosen;
    ASSERT_EQ(app->AskOpenFileName(CComBSTR(L"*.zqtprt"), nullptr, &chosen), S_OK);
    LONG error = -1;
    CComPtr<IModelDoc> merged;
    // The string from the question goes unchanged into the open and later into the close, so it
    // has to come back in the form that both calls accept.
    ASSERT_EQ(app->OpenDocument(chosen, hostapi::kDocumentPart, 1, &error, &merged), S_OK) << host.LastOpenFailure();
    CComPtr<IFeature> first;
    EXPECT_EQ(merged->GetFirstFeature(&first), S_OK);
    ASSERT_EQ(app->CloseDocument(chosen), S_OK);
    CComPtr<IModelDoc> active;
    app->GetActiveDocument(&active);
    // With the merged file closed, the target is the only document left and is active again.
    EXPECT_EQ(active.p, target.p);

    // The queued cancel, then no answer left: both cancel.
    for (int i = 0; i < 2; ++i) {
        CComBSTR none;
        EXPECT_EQ(app->AskOpenFileName(CComBSTR(L"*.zqtprt"), nullptr, &none), S_FALSE);
        EXPECT_EQ(none.m_str, nullptr);
    }
    // All three questions are recorded, including the two that were cancelled.
    ASSERT_EQ(host.OpenFileQuestions().size(), 3u);
    EXPECT_EQ(host.OpenFileQuestions()[0].first, L"*.zqtprt");
}

}  // namespace
