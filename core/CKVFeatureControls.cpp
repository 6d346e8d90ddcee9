// The options object: creation on first use, loading from and saving to the settings, the
// defaults, and the options dump.
#include "core/CKVFeatureControls.h"

#include "core/CResourceSwitch.h"
#include "core/KVDebugVariables.h"
#include "core/KVAPP.h"
#include "core/SettingOperations.h"
#include "modeler/HostToggles.h"
#include "platform/windows/Paths.h"
#include "platform/windows/SystemInfo.h"
#include "platform/windows/TextConversion.h"

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace {

// Keeps one shared set of options and moves it between the stored settings, plain integer members
// and the application object's setters. GetInstance builds the object with defaults and then lays
// the stored values over them, so a member that has no setting keeps its default. Loading takes a
// flag as on only for a stored 1, while OneIfSet on the saving side takes any non-zero member as
// on. The page state is loaded and saved along with the options by its own object, and the dump
// writes the members as they stand in memory.
CKVFeatureControls* g_pFeatureControls = nullptr;

/// Resource ids of the recognition kinds that feature editing tries, in their default order.
constexpr UINT kDefaultRecognitionOrder[] = {32918, 32914, 32915, 32913, 32912, 32923, 32937, 32910, 32911};

/// The stored value of one option setting, as it is stored (the conversion that follows reads
/// only 1 as on). One that cannot be read takes the value held in memory (the intrusion check
/// 1, sketch constraints 0, as a first start gives them), written back.
int LoadOption(const wchar_t* name) {
    int value = 0;
    // A non-zero result means the setting was read; its raw value goes back to the caller and
    // nothing is written.
    if (LoadIntegerSetting(name, value) != 0) return value;
    GetIntegerSettingValue(name, value);
    const std::wstring_view setting(name);
    // These two names override whatever the call above supplied. With AddConstraintsToSketch
    // unreadable and 1 in memory, the result and the value written back are both 0.
    if (setting == L"PerformFeatureIntrusionCheck") {
        value = 1;
    } else if (setting == L"AddConstraintsToSketch") {
        value = 0;
    }
    StoreIntegerSetting(name, value);
    return value;
}

// The strict form used on loading: 1 gives 1, while 0, 2 and -1 all give 0.
int OnlyOneIsOn(int value) { return value == 1 ? 1 : 0; }

// The lenient form used on saving: 2 and -1 both give 1, so a setter's callers may pass any
// non-zero value for on.
int OneIfSet(int value) { return value != 0 ? 1 : 0; }

/// Writes the file through a temporary file beside it renamed into place, so that an earlier
/// dump is either kept whole or replaced whole.
bool ReplaceFile(const std::wstring& windowsPath, const std::function<void(std::FILE*)>& write) {
    const std::string path = winplatform::ToPosixPath(windowsPath);
    if (path.empty()) return false;
    // The temporary name stays in the target's folder because a rename cannot move a file between
    // file systems.
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "w");
    if (file == nullptr) return false;
    write(file);
    // The error flag has to be read before fclose, after which the stream may no longer be used.
    const bool written = std::ferror(file) == 0;
    // Closing flushes the buffered text, so a full disk may show only here. It is done even after
    // a failed write, so the handle is always given back.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

/// The dump file in "<temp>korvax", creating the folder; empty when it cannot be had.
std::wstring TemporaryDumpPath() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH, buffer);
    // On success the length excludes the terminator; a buffer that is too small yields the
    // required size instead, which the second test catches.
    if (length == 0 || length >= MAX_PATH) return {};
    std::wstring folder = std::wstring(buffer, length) + L"korvax";
    const auto isFolder = [&folder] {
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    };
    // The folder is tested again after the attempt instead of trusting the call's result, so one
    // created meanwhile by another process counts, and a plain file of that name does not.
    if (!isFolder()) {
        CreateDirectoryW(folder.c_str(), nullptr);
        if (!isFolder()) return {};
    }
    // At 1500 elapsed milliseconds the name ends in Dump-1500.txt. A later dump that gets the same
    // number replaces the earlier file.
    CString name;
    // Wall-clock milliseconds since the process started, not processor time.
    name.Format(L"\\Korvath-Options-Dump-%d.txt", static_cast<int>(winplatform::ElapsedProcessMilliseconds()));
    return folder + name.str();
}

// The options dump shows the values of the general page's further check boxes only while the
// options sheet shows them.
int* g_pHelpTipsCheckbox = RegisterDebugVariable(L"KV_PMP_HELP_TIPS_CHECKBOX");

// The variable is read at each call, so a change of the switch takes effect at the next dump; a
// null registration counts as off.
bool HelpTipsCheckboxSwitchOn() { return g_pHelpTipsCheckbox != nullptr && *g_pHelpTipsCheckbox != 0; }

} // namespace

// The pointer is set before the settings are read, so a nested GetInstance call during loading
// finds this object. During construction it is still null, so nothing reached from SetDefaults may
// call GetInstance.
CKVFeatureControls* CKVFeatureControls::GetInstance() {
    if (g_pFeatureControls == nullptr) {
        g_pFeatureControls = new CKVFeatureControls;
        g_pFeatureControls->LoadFromSettings();
    }
    return g_pFeatureControls;
}

CKVFeatureControls* CKVFeatureControls::FindInstance() { return g_pFeatureControls; }

// Pointers obtained earlier from GetInstance, and those to its page and operation records, are
// dangling afterwards. Clearing the variable is what makes the next GetInstance load afresh.
void CKVFeatureControls::DiscardInstance() {
    delete g_pFeatureControls;
    g_pFeatureControls = nullptr;
}

CKVFeatureControls::CKVFeatureControls() { SetDefaults(); }

CKVFeatureControls::~CKVFeatureControls() = default;

void CKVFeatureControls::LoadFromSettings() {
    m_bAllowFailedFeatureCreation = OnlyOneIsOn(LoadOption(L"AllowFailedFeatureCreation1"));
    m_bPerformBodyCheck = OnlyOneIsOn(LoadOption(L"PerformBodyCheck"));
    m_bPerformBodyDiffCheck = OnlyOneIsOn(LoadOption(L"PerformBodyDiffInKV"));
    m_bAddConstraintsToSketch = OnlyOneIsOn(LoadOption(L"AddConstraintsToSketch"));
    m_bAutoDim = OnlyOneIsOn(LoadOption(L"EnableAutoDimension"));
    const int scheme = LoadOption(L"DimensionScheme");
    // 2 stays 2, 0 stays 0 and any other number becomes 1, so a stored 7 loads as 1.
    m_iAutoDimScheme = scheme == 2 ? 2 : (scheme != 0 ? 1 : 0);
    m_iAutoDimPlacementHoz = OnlyOneIsOn(LoadOption(L"HorizontalPlacement"));
    m_iAutoDimPlacementVert = OnlyOneIsOn(LoadOption(L"VerticalPlacement"));
    // The sense is reversed: the setting says create new, the member says overwrite. A stored 1
    // gives 0, and any other value gives 1; SaveToSettings turns it back.
    m_iFileOverwriteOrNew = LoadOption(L"CreateNewPart") == 1 ? 0 : 1;
    m_bRecognizeHolesAsWizardFeature = OnlyOneIsOn(LoadOption(L"AllowWizardHoleRecognition"));
    m_bCombineFilletsAutomatic = OnlyOneIsOn(LoadOption(L"CombineFilletsAutomatic"));
    m_bCombineChamfersAutomatic = OnlyOneIsOn(LoadOption(L"CombineChamfersAutomatic"));
    m_bCombineHolesAutomatic = OnlyOneIsOn(LoadOption(L"CombineHolesAutomatic"));
    m_iPromptFileOpen = OnlyOneIsOn(LoadOption(L"ExtractFeaturesOnOpenPart"));
    m_bPerformIntrusionCheck = OnlyOneIsOn(LoadOption(L"PerformFeatureIntrusionCheck"));
    m_PropertyPageControls.LoadFromSettings();
}

void CKVFeatureControls::SaveToSettings(int pageOnly) {
    m_PropertyPageControls.SaveToSettings();
    // The page state is already written by now, so it is kept even when there is no application
    // object to take the options.
    if (pageOnly != 0 || g_pKVApp == nullptr) return;
    KVAPP& app = *g_pKVApp;
    app.SetCreateNewPartOption(m_iFileOverwriteOrNew == 1 ? 0 : 1);
    app.SetAllowFailedFeatureCreationOption(m_bAllowFailedFeatureCreation);
    app.setResetBodyCheckOption(m_bPerformBodyCheck);
    app.SetBodyCheckOption(OneIfSet(m_bPerformBodyCheck));
    app.SetAddConstraintsToSketchOption(OneIfSet(m_bAddConstraintsToSketch));
    app.SetEnableAutoDimOption(OneIfSet(m_bAutoDim));
    // Here a member outside 1 and 2 is passed as 0, unlike on loading, where an odd non-zero
    // number becomes 1.
    app.SetDimensionScheme(m_iAutoDimScheme == 2 ? 2 : (m_iAutoDimScheme == 1 ? 1 : 0));
    app.SetHorizontalPlacement(OneIfSet(m_iAutoDimPlacementHoz));
    app.SetVerticalPlacement(OneIfSet(m_iAutoDimPlacementVert));
    app.SetPerformBodyDiffOption(OneIfSet(m_bPerformBodyDiffCheck));
    app.SetExtractFeaturesOnOpenPartOption(OneIfSet(m_iPromptFileOpen));
    app.SetAllowWizardHoleRecognition(OneIfSet(m_bRecognizeHolesAsWizardFeature));
    app.SetCombineFilletsAutomatic(OneIfSet(m_bCombineFilletsAutomatic));
    app.SetCombineChamfersAutomatic(OneIfSet(m_bCombineChamfersAutomatic));
    app.SetCombineHolesAutomatic(OneIfSet(m_bCombineHolesAutomatic));
    app.setResetFeatureIntrusionOption(OneIfSet(m_bPerformIntrusionCheck));
    app.SetFeatureIntrusionCheckOption(m_bPerformIntrusionCheck);
    app.SetEFLocalRecognitionPrompt(OneIfSet(m_bEFLocalRecognitionPrompt));
    // This setter receives 1 or 2, not 1 or 0: a member of 0 is passed as 2.
    app.SetEFLocalRecognitionPromptOption(m_bEFLocalRecognitionPromptOption != 0 ? 1 : 2);
}

void CKVFeatureControls::SetDefaults() {
    m_bAllowFailedFeatureCreation = 1;
    m_bPerformBodyDiffCheck = 0;
    m_bAddConstraintsToSketch = 0;
    m_bRecognizeHolesAsWizardFeature = 1;
    m_bCombineFilletsAutomatic = 1;
    m_bCombineChamfersAutomatic = 1;
    m_bCombineHolesAutomatic = 1;
    m_bPerformIntrusionCheck = 1;
    m_bPerformBodyCheck = 0;
    m_bFeaturesCopiedForEdit = 0;
    m_bEFLocalRecognitionPrompt = 1;
    m_bEFLocalRecognitionPromptOption = 1;
    m_iLengthUnit = 2;
    m_bAutoDim = 0;
    m_iAutoDimScheme = 0;
    m_iAutoDimPlacementHoz = 0;
    m_iAutoDimPlacementVert = 0;
    m_iPromptFileOpen = 1;
    m_bShowMessageBoxPMP = 1;
    m_bShowTipsMessages = 0;
    m_bEditFeaturePopUpMenus = 0;
    // 0 is the new-part choice, the same member value that a stored CreateNewPart of 1 gives.
    m_iFileOverwriteOrNew = 0;

    // Emptied first so that a repeated call does not append a second set of kinds.
    m_RecognitionOrder.RemoveAll();
    {
        // The inner block ends this object's lifetime after the last string is loaded and before
        // the page defaults are set.
        CResourceSwitch resources;
        for (UINT id : kDefaultRecognitionOrder) {
            CString kind;
            kind.LoadString(id);
            m_RecognitionOrder.AddTail(kind);
        }
    }
    m_PropertyPageControls.SetDefaults();
}

// Emptying before copying works because the member list is never handed out by reference, so the
// argument cannot be that same list.
void CKVFeatureControls::SetRecognitionOrder(const CStringList& order) {
    m_RecognitionOrder.RemoveAll();
    for (POSITION position = order.GetHeadPosition(); position != nullptr;) m_RecognitionOrder.AddTail(order.GetNext(position));
}

CStringList& CKVFeatureControls::GetRecognitionOrder(CStringList& order) const {
    order.RemoveAll();
    for (POSITION position = m_RecognitionOrder.GetHeadPosition(); position != nullptr;) {
        order.AddTail(m_RecognitionOrder.GetNext(position));
    }
    return order;
}

// The value starts at 0, so the answer is 0 if the call leaves it untouched. Any non-zero short,
// such as COM's true of -1, is answered as 1.
int CKVFeatureControls::IsHostToggle11Set() const {
    short value = 0;
    GetAppToggle(11, value);
    return value != 0 ? 1 : 0;
}

void CKVFeatureControls::DumpOptions(const wchar_t* path, int toTemporaryFolder, int withPageState) {
    std::wstring file;
    if (toTemporaryFolder != 0) {
        file = TemporaryDumpPath();
    } else if (path != nullptr) {
        file = path;
    }
    // Reached with an empty name when the temporary folder cannot be had or no path was given.
    if (file.empty()) return;

    // The lambda may capture by reference because ReplaceFile runs it before returning and does
    // not keep it.
    ReplaceFile(file, [&](std::FILE* out) {
        std::fprintf(out, "Korvath Options\n");
        std::fprintf(out, "General Page\n");
        std::fprintf(out, "\tm_iPromptFileOpen=%i\n", m_iPromptFileOpen);
        std::fprintf(out, "\tm_iFileOverwriteOrNew=%i\n", m_iFileOverwriteOrNew);
        if (HelpTipsCheckboxSwitchOn()) {
            std::fprintf(out, "\tm_bShowMessageBoxPMP=%i\n", m_bShowMessageBoxPMP);
            std::fprintf(out, "\tm_bShowTipsMessages=%i\n", m_bShowTipsMessages);
        }
        std::fprintf(out, "\nDimesioning Page\n");
        std::fprintf(out, "\tm_bAutoDim=%i\n", m_bAutoDim);
        std::fprintf(out, "\tm_iAutoDimScheme=%i\n", m_iAutoDimScheme);
        std::fprintf(out, "\tm_iAutoDimPlacementHoz=%i\n", m_iAutoDimPlacementHoz);
        std::fprintf(out, "\tm_iAutoDimPlacementVert=%i\n", m_iAutoDimPlacementVert);
        std::fprintf(out, "\nResize Tool Page\n");
        std::fprintf(out, "\tRecognition Order\n");
        for (POSITION position = m_RecognitionOrder.GetHeadPosition(); position != nullptr;) {
            const CString& kind = m_RecognitionOrder.GetNext(position);
            std::fprintf(out, "\t\t%s\n", winplatform::WideToUtf8(kind.str()).c_str());
        }
        std::fprintf(out, "\nAdvance Settings Page\n");
        std::fprintf(out, "\tm_bAllowFailedFeatureCreation=%i\n", m_bAllowFailedFeatureCreation);
        std::fprintf(out, "\tm_bPerformBodyDiffCheck=%i\n", m_bPerformBodyDiffCheck);
        std::fprintf(out, "\tm_bAddConstraintsToSketch=%i\n", m_bAddConstraintsToSketch);
        std::fprintf(out, "\tm_bRecognizeHolesAsWizardFeature=%i\n", m_bRecognizeHolesAsWizardFeature);
        std::fprintf(out, "\tm_bPerformIntrusionCheck=%i\n", m_bPerformIntrusionCheck);
        std::fprintf(out, "\tm_bPerformBodyCheck=%i\n", m_bPerformBodyCheck);
        if (withPageState != 0) m_PropertyPageControls.Dump(out);
    });
}
