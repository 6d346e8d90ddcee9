// KVHelpSystem: shows a help topic from one of the product's three help files, or asks the
// host to show the product's web help for it first.
#pragma once

#include "environment/KVSHARUExport.h"
#include "platform/classlib/CString.h"

struct IZanthec;
struct SAFEARRAY;

/// Which help file a topic belongs to; any other value means the main help file.
inline constexpr unsigned KVHelpMainFile = 1;
inline constexpr unsigned KVHelpWhatsNewFile = 2;
inline constexpr unsigned KVHelpDiagnosticsFile = 3;

class KVSHARU_API KVHelpSystem {
public:
    /// The one help system, created on first use.
    static KVHelpSystem* Instance();

    /// Opens the topic from the local help file of the help type. Always 1.
    int ShowHelp(unsigned long topicId, unsigned helpType);
    /// Asks the host for the web help and opens the topic locally when the host does not
    /// show it. The cookie is the one the main library received at start. Always 1.
    int ShowHelp2(unsigned long topicId, long cookie, IZanthec* host, unsigned helpType);
    /// 1 when the host showed the web help for the topic, else 0.
    int ShowWebHelp(unsigned long topicId, long cookie, IZanthec* host, CString helpFile);
    /// Opens the main help file at its default topic. Always 1.
    int OnHelpFinder();
    /// Opens the main help file's index through the application's help-index command. Always 1.
    int OnHelpIndex();

    KVHelpSystem& operator=(const KVHelpSystem& other);
    /// Destroying the instance forgets it, so that the next Instance creates a new one.
    ~KVHelpSystem();

protected:
    KVHelpSystem();

private:
    static int m_IsHlpObjectCreated;
    static KVHelpSystem* m_pHlpInstance;
};

namespace kvsharu::detail {

/// The six strings that the web-help command takes, as a new BSTR array the caller destroys:
/// "1", the help file, the topic id, a null string, the cookie, and "HelpErrCallback", the
/// callback the host names when it cannot show the web help.
KVSHARU_API SAFEARRAY* MakeWebHelpArguments(unsigned long topicId, long cookie, const CString& helpFile);

} // namespace kvsharu::detail
