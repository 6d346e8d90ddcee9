// The statistics file of a run: its lines on a full run of the plate with a hole and a pocket,
// written only when asked, into the folder of the diagnostic files and never into the current
// folder, replacing an earlier file only once the new one is complete.
#include "document/tests/DocumentTestSupport.h"

#include "platform/windows/tests/ScratchFolder.h"
#include "tests/support/Fixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using documenttest::DocumentFixture;

/// The temporary folder of the process pointed at a scratch folder while the object lives.
class TemporaryFolderSwitch {
public:
    // Points TMPDIR, which belongs to the whole process, at the given folder. The folder is not
    // created here, so it must exist already.
    explicit TemporaryFolderSwitch(const std::string& folder) {
        // The old value is copied into a string at once, because the pointer from getenv may no
        // longer be valid after the setenv call below.
        if (const char* previous = std::getenv("TMPDIR")) m_previous = previous;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    // Puts back what the constructor found. An empty string stands for no previous value, so the
    // variable is then removed rather than set to an empty text.
    ~TemporaryFolderSwitch() {
        if (m_previous.empty()) {
            unsetenv("TMPDIR");
        } else {
            setenv("TMPDIR", m_previous.c_str(), 1);
        }
    }
    // Not copyable: each copy would restore the variable in its own destructor, and the first to
    // go would end the switch while another object still relied on it.
    TemporaryFolderSwitch(const TemporaryFolderSwitch&) = delete;
    TemporaryFolderSwitch& operator=(const TemporaryFolderSwitch&) = delete;

private:
    // The value of TMPDIR before the switch; empty when there was none.
    std::string m_previous;
};

// Returns the whole file byte for byte; binary mode keeps line ends as they are on disk. A file
// that cannot be opened gives an empty string, so a missing report shows up as a failed comparison
// in the calling test and not as an error here.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs each test with the temporary folder inside its own scratch folder, so that reports of
// different tests never meet. A test sets the static dump flag, opens a document through FullRun
// or OpenPrepared, and then looks at the file named by StatisticsFile. The flag outlives the test,
// which is why it is saved in SetUp and put back in TearDown.
class Statistics : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        // Saved before a test body can change it; the tests assign the flag freely and leave the
        // restoring to TearDown.
        m_savedDump = KVDocument::m_bDumpStatistics;
        m_temporary.emplace(m_scratch.Path());
    }
    void TearDown() override {
        KVDocument::m_bDumpStatistics = m_savedDump;
        DocumentFixture::TearDown();
        // The switch ends last, after the base fixture has been torn down, so anything written to
        // the temporary folder during that step still lands in the scratch folder.
        m_temporary.reset();
    }

    // Only builds the path, <scratch>/korvax/korvax.sta; neither the folder nor the file is
    // created. Tests that need something in this place beforehand must create the korvax folder
    // first.
    std::filesystem::path StatisticsFile() const { return std::filesystem::path(m_scratch.Path()) / "korvax" / "korvax.sta"; }

    /// Recognises the part (the plate with a hole and a pocket unless told), then creates what was found as the tree
    /// dialog's OK does, through the terminate stage.
    KVDocument* FullRun(const kernel::Shape& part = documenttest::PlateWithHoleAndPocket()) {
        KVDocument* document = OpenPrepared(part, L"Plate");
        // The caller gets the null pointer and must check it before using the document.
        if (document == nullptr) return nullptr;
        document->RecognizeFeatures();
        // A non-fatal check, since the fatal ASSERT macros cannot be used in a function that
        // returns a value. Recognition has to stop in the wait stage, where the dialog would be
        // shown.
        EXPECT_EQ(document->m_nStage, KvStageWait);
        // Takes the place of the user's OK: the stage is moved on by hand, and the next call then
        // processes the mapping stage.
        document->m_nStage = KvStageMapFeatures;
        document->ProcessNextStage();
        return document;
    }

    ScratchFolder m_scratch;
    // Optional, so that the switch can begin in SetUp and end in TearDown instead of with the
    // fixture object. It is declared after the scratch folder and would therefore also be
    // destroyed before it.
    std::optional<TemporaryFolderSwitch> m_temporary;
    int m_savedDump = 0;
};

TEST_F(Statistics, AFullRunWritesEveryLineOfTheReport) {
    // The flag must be set before the run, because the report is written in the course of it.
    KVDocument::m_bDumpStatistics = 1;
    KVDocument* document = FullRun();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->m_nErrorCode, 0);
    // The settings that may vary are read from the same static variables as the document uses, so
    // the test holds for other defaults; the counts and the remaining settings are fixed texts.
    const std::string expected = std::string("Version information\n"
                                             "-------------------\n"
                                             "AFR Version = ") +
                                 g_pKVApp->GetEngineVersion() +
                                 "\n"
                                 "\n"
                                 "Recognition status\n"
                                 "------------------\n"
                                 // The hole goes through the hole stage: the basic stage
                                 // finds the pocket alone.
                                 "Potential feature count to be recognized by Core AFR = 1\n"
                                 "Number of features recognized by Core AFR = 1\n"
                                 "Number of features put back = 0\n"
                                 "Base feature created - Yes\n"
                                 "Number of features mapped in Core AFR = 0\n"
                                 "\n"
                                 "Chamfers and Fillets Information\n"
                                 "--------------------------------\n"
                                 "Number of Chamfers recognized = 0\n"
                                 "Number of Fillets recognized = 0\n"
                                 "Number of Constant Radius Fillets recognized = 0\n"
                                 "Number of Variable Radius Fillets recognized = 0\n"
                                 "Number of Chamfers to be suppressed = 0\n"
                                 "Number of Fillets to be suppressed = 0\n"
                                 "Number of Constant Radius Fillets to be suppressed = 0\n"
                                 "Number of Variable Radius Fillets to be suppressed = 0\n"
                                 "Number of Chamfers suppressed = 0\n"
                                 "Number of Fillets suppressed = 0\n"
                                 "Number of Constant Radius Fillets suppressed = 0\n"
                                 "Number of Variable Radius Fillets suppressed = 0\n"
                                 "Number of Chamfil Chains = 0\n"
                                 "Number of Deleted Chamfil Chains = 0\n"
                                 "\n"
                                 "\n"
                                 "Control Variable Settings\n"
                                 "-------------------------\n"
                                 "Create New Part = " +
                                 std::to_string(KVDocument::m_bCreateFreshPartDocument) +
                                 "\n"
                                 "Recognize Basic Features = 1\n"
                                 "Recognize Chamfers and Fillets = " +
                                 std::to_string(KVDocument::m_bRecognizeChamFil) +
                                 "\n"
                                 "Recognize Automatic Features = 1\n"
                                 "Recognize Interactive Features = " +
                                 std::to_string(KVDocument::m_bRecognizeInteractiveFeatures) +
                                 "\n"
                                 "\n"
                                 "\n"
                                 "Profiling Data\n"
                                 "--------------\n"
                                 "\n";
    // Compares the complete text, so an added, missing or moved line fails as well as a wrong
    // number.
    EXPECT_EQ(ReadFile(StatisticsFile()), expected);
}

// Four rounded edges give four fillets, all of constant radius, but one chain, because the count
// of chains is per connected group and not per edge.
TEST_F(Statistics, TheChamferAndFilletLinesCountTheBlendsOfThePart) {
    KVDocument::m_bDumpStatistics = 1;
    // The four top edges of a block rounded with one radius: one chain of constant fillets.
    KVDocument* document = FullRun(testsupport::blockWithFilletedTopEdges(0.04, 0.03, 0.02, 0.003));
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->m_nErrorCode, 0);
    const std::string report = ReadFile(StatisticsFile());
    // Only the lines that matter here are looked up, wherever they stand. The line end is part of
    // each text, so that "= 4" cannot be satisfied by "= 40".
    for (const char* line : {"Number of Chamfers recognized = 0\n", "Number of Fillets recognized = 4\n",
                             "Number of Constant Radius Fillets recognized = 4\n",
                             "Number of Variable Radius Fillets recognized = 0\n",
                             "Number of Fillets suppressed = 4\n", "Number of Chamfil Chains = 1\n"}) {
        EXPECT_NE(report.find(line), std::string::npos) << line << report;
    }
}

// Covers two cases with one document: with the flag at 0 a full run leaves no file, and with the
// flag at 1 a direct call of DumpStatistics writes it. The process works in an empty folder of its
// own meanwhile, so any stray file would be seen there.
TEST_F(Statistics, NothingIsWrittenUnlessAskedAndNothingInTheCurrentFolder) {
    ScratchFolder current;
    char previous[4096] = {};
    // Null here would mean that the path does not fit the buffer or cannot be read; without it
    // there would be no way back.
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(current.Path().c_str()), 0);
    KVDocument::m_bDumpStatistics = 0;
    KVDocument* document = FullRun();
    EXPECT_FALSE(std::filesystem::exists(StatisticsFile()));
    KVDocument::m_bDumpStatistics = 1;
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->DumpStatistics(), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(StatisticsFile()));
    // Looked up after both the run and the direct call, so it covers the two of them.
    const bool currentFolderEmpty = std::filesystem::is_empty(current.Path());
    // The working folder is shared by the whole process, so it is put back for the tests that
    // follow.
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_TRUE(currentFolderEmpty);
}

TEST_F(Statistics, ASecondRunReplacesTheFileAndLeavesNoTemporaryFile) {
    KVDocument::m_bDumpStatistics = 1;
    // An output stream does not create missing folders, so the parent has to be there before the
    // old file is written.
    std::filesystem::create_directories(StatisticsFile().parent_path());
    // The old file is far longer than a report, so writing over its beginning alone would leave x
    // characters behind. The unnamed stream closes at the end of the statement, which puts the
    // content in the file before the run starts.
    std::ofstream(StatisticsFile()) << std::string(100000, 'x');
    KVDocument* document = FullRun();
    ASSERT_NE(document, nullptr);
    const std::string text = ReadFile(StatisticsFile());
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // beginning of the text.
    EXPECT_EQ(text.rfind("Version information\n", 0), 0u);
    EXPECT_EQ(text.find('x'), std::string::npos) << "nothing of the earlier file stays";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(StatisticsFile().parent_path())) {
        (void)entry;
        ++files;
    }
    // The single entry is the report itself; a second one would be a leftover of the writing.
    EXPECT_EQ(files, 1);
}

// The report has to take the place of the link itself. Writing through the link would change the
// file it points to, which lies outside the korvax folder.
TEST_F(Statistics, ALinkInThePlaceOfTheFileIsReplacedAndItsTargetKept) {
    KVDocument::m_bDumpStatistics = 1;
    std::filesystem::create_directories(StatisticsFile().parent_path());
    const std::filesystem::path target = std::filesystem::path(m_scratch.Path()) / "someone-elses-file";
    std::ofstream(target) << "kept";
    std::filesystem::create_symlink(target, StatisticsFile());
    // No recognition is run here: DumpStatistics can write its report for a document that has only
    // been opened.
    KVDocument* document = OpenPrepared(documenttest::PlateWithHoleAndPocket(), L"Plate");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->DumpStatistics(), 1);
    EXPECT_EQ(ReadFile(target), "kept");
    // Needed beside the next check, because is_symlink looks at the entry itself, while ReadFile
    // would follow a link and find the report either way.
    EXPECT_FALSE(std::filesystem::is_symlink(StatisticsFile()));
    EXPECT_EQ(ReadFile(StatisticsFile()).rfind("Version information\n", 0), 0u);
}

TEST_F(Statistics, AFileThatCannotBeReplacedIsReportedAndNoTemporaryFileStays) {
    KVDocument::m_bDumpStatistics = 1;
    // A folder in the place of the file: the complete report cannot take its place.
    std::filesystem::create_directories(StatisticsFile() / "inside");
    KVDocument* document = OpenPrepared(documenttest::PlateWithHoleAndPocket(), L"Plate");
    ASSERT_NE(document, nullptr);
    // The result 0 tells the caller that no report was put in place, against 1 in the tests above.
    EXPECT_EQ(document->DumpStatistics(), 0);
    // The inner folder makes the obstacle non-empty; finding it afterwards shows that nothing was
    // deleted to make room.
    EXPECT_TRUE(std::filesystem::is_directory(StatisticsFile() / "inside"));
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(StatisticsFile().parent_path())) {
        (void)entry;
        ++entries;
    }
    // The one entry is the folder named korvax.sta; a temporary file left after the failure would
    // make it two.
    EXPECT_EQ(entries, 1);
}

}  // namespace
