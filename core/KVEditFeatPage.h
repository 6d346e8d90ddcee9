// KVEditFeatPage: the feature-editing page of the options sheet: the order in which feature
// editing tries the recognition kinds, and whether to ask before a local recognition.
#pragma once

#include "core/KVListBox.h"
#include "core/KVPage.h"
#include "platform/classlib/CComboBox.h"
#include "platform/classlib/CGdiObject.h"

class KORVAXFUNC_API KVEditFeatPage : public KVPage {
    DECLARE_DYNAMIC(KVEditFeatPage)
public:
    static constexpr UINT IDD = 340;

    explicit KVEditFeatPage(KVOptionsDlg* dialog);

    /// The move buttons' bitmaps, the order list with its first entry selected, and the prompt
    /// choice.
    BOOL OnInitDialog() override;
    /// The list's order and the prompt choice into the options object.
    void OnOK() override;
    /// With the page's window: the list refilled from the options object, and the prompt set
    /// back to its first choice (ask), in the options object too.
    void LoadFromOptions() override;
    void OnMoveUp();
    void OnMoveDown();

    KVListBox m_OrderList;
    CComboBox m_PromptCombo;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void FillOrderList();

    // The move buttons' images, held as long as the page.
    CBitmap m_UpBitmap;
    CBitmap m_DownBitmap;
};
