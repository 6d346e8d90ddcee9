// The options dialogs' layouts.
#include "core/OptionsDialogTemplates.h"

#include "platform/classlib/CButton.h"
#include "platform/classlib/CListBox.h"
#include "platform/classlib/CComboBox.h"
#include "platform/classlib/DialogTemplate.h"

#include <utility>

namespace {

// Builds six dialog layouts in code and registers each under its numeric id. Every layout takes
// the same path: caption and rectangle are set, the items are listed with their control ids and
// edges, and the result is moved into RegisterOnce. The sheet's frame holds the tree and the
// buttons, while its pages are child dialogs that start from Page. Several control ids, such as
// 1111 and 1209, stand both in the older dialog and on a page, so a renumbering has to cover both
// layouts.
DialogItemTemplate At(DialogItemTemplate item, int left, int top, int right, int bottom) {
    item.rect = RECT{left, top, right, bottom};
    return item;
}

// An id that already has a template keeps it, and the layout passed in is simply dropped. The
// parameter is taken by value so that it can be moved on into the registry without a copy.
void RegisterOnce(UINT id, DialogTemplate layout) {
    if (AfxFindDialogTemplate(id) == nullptr) AfxRegisterDialogTemplate(id, std::move(layout));
}

// WS_CHILD and DS_CONTROL let a page sit inside a parent dialog and share its keyboard navigation.
// The items placed on the pages reach at most 290 across and 205 down, which keeps them within 300
// by 240.
DialogTemplate Page(const wchar_t* caption) {
    DialogTemplate page;
    page.caption = caption;
    page.style = WS_CHILD | DS_CONTROL;
    page.rect = RECT{0, 0, 300, 240};
    return page;
}

}  // namespace

// All layouts are built again on each call, and RegisterOnce then drops those whose id is taken,
// so a repeated call changes nothing.
void RegisterOptionsDialogTemplates() {
    using namespace classlib;

    DialogTemplate older;
    older.caption = L"Korvath Options";
    older.rect = RECT{0, 0, 340, 300};
    older.items = {
        At(RadioButton(1111, L"Overwrite the imported part", true), 10, 10, 320, 30),
        At(RadioButton(1112, L"Create a new part"), 10, 35, 320, 55),
        At(CheckBox(1166, L"Recognise features when a part is opened", true), 10, 65, 320, 85),
        At(CheckBox(1207, L"Go on when a feature cannot be created"), 10, 90, 320, 110),
        At(CheckBox(1209, L"Add constraints to sketches"), 10, 115, 320, 135),
        At(CheckBox(1210, L"Compare the bodies after recognition"), 10, 140, 320, 160),
        At(CheckBox(1208, L"Do not check the body"), 10, 165, 320, 185),
        At(CheckBox(1211, L"Do not check features for intrusion"), 10, 190, 320, 210),
        At(CheckBox(1212, L"Recognise holes as hole-wizard features"), 10, 215, 320, 235),
        At(PushButton(IDOK, L"OK", true), 60, 260, 140, 285),
        At(PushButton(IDCANCEL, L"Cancel"), 150, 260, 230, 285),
        At(PushButton(IDHELP, L"Help"), 240, 260, 320, 285),
    };
    // The layout is given away here, so the variable must not be read afterwards.
    RegisterOnce(8011, std::move(older));

    DialogTemplate frame;
    frame.caption = L"Korvath Options";
    frame.rect = RECT{0, 0, 480, 320};
    // The empty label 1315 keeps the area right of the tree, 303 wide (167 to 470) and 223 high
    // (37 to 260), above the row of buttons at 275.
    frame.items = {
        At(TreeControl(1313), 10, 10, 150, 260),
        At(Label(1315, L""), 167, 37, 470, 260),
        At(PushButton(1314, L"Restore Defaults"), 10, 275, 150, 300),
        At(PushButton(IDOK, L"OK", true), 220, 275, 300, 300),
        At(PushButton(IDCANCEL, L"Cancel"), 305, 275, 385, 300),
        At(PushButton(IDHELP, L"Help"), 390, 275, 470, 300),
    };
    RegisterOnce(338, std::move(frame));

    DialogTemplate general = Page(L"General");
    general.items = {
        At(CheckBox(1166, L"Recognise features when a part is opened", true), 10, 10, 290, 30),
        At(RadioButton(1111, L"Overwrite the imported part", true), 10, 40, 290, 60),
        At(RadioButton(1112, L"Create a new part"), 10, 65, 290, 85),
        At(CheckBox(1272, L"Show messages of the recognition page", true), 10, 95, 290, 115),
        At(CheckBox(1273, L"Show tips"), 10, 120, 290, 140),
        At(CheckBox(1274, L"Edit-feature items in the pop-up menus"), 10, 145, 290, 165),
    };
    RegisterOnce(341, std::move(general));

    DialogTemplate dimensions = Page(L"Dimensioning");
    // The radio buttons make three separate choices: 1308, 1325 and 1326 for the scheme, 1309 and
    // 1310 for horizontal, 1311 and 1312 for vertical. The first of each choice is the one given
    // true.
    dimensions.items = {
        At(CheckBox(1327, L"Add dimensions automatically", true), 10, 10, 290, 30),
        At(RadioButton(1308, L"Baseline", true), 20, 40, 290, 60),
        At(RadioButton(1325, L"Chain"), 20, 65, 290, 85),
        At(RadioButton(1326, L"Ordinate"), 20, 90, 290, 110),
        At(RadioButton(1309, L"Horizontal above", true), 20, 120, 150, 140),
        At(RadioButton(1310, L"Horizontal below"), 155, 120, 290, 140),
        At(RadioButton(1311, L"Vertical left", true), 20, 145, 150, 165),
        At(RadioButton(1312, L"Vertical right"), 155, 145, 290, 165),
        At(CheckBox(1209, L"Add constraints to sketches", true), 10, 175, 290, 195),
    };
    RegisterOnce(339, std::move(dimensions));

    DialogTemplate editing = Page(L"Resize Tool");
    // LBS_EXTENDEDSEL allows several rows to be selected at once, so code reading the list has to
    // expect more than one. CBS_DROPDOWNLIST limits the combo box to its list entries, with no
    // typed text.
    editing.items = {
        At(ListBoxControl(1324, LBS_NOTIFY | LBS_EXTENDEDSEL), 10, 10, 220, 160),
        At(PushButton(1322, L"Up"), 230, 10, 290, 35),
        At(PushButton(1323, L"Down"), 230, 40, 290, 65),
        At(ComboBoxControl(1307, CBS_DROPDOWNLIST), 10, 175, 290, 200),
    };
    RegisterOnce(340, std::move(editing));

    DialogTemplate advanced = Page(L"Advanced Settings");
    // Rows are 20 high and start 25 apart, so the eighth runs from 185 to 205. One more, 210 to
    // 230, would still fit the page's height of 240.
    advanced.items = {
        At(CheckBox(1207, L"Go on when a feature cannot be created", true), 10, 10, 290, 30),
        At(CheckBox(1210, L"Compare the bodies after recognition"), 10, 35, 290, 55),
        At(CheckBox(1212, L"Recognise holes as hole-wizard features"), 10, 60, 290, 80),
        At(CheckBox(1211, L"Do not check features for intrusion"), 10, 85, 290, 105),
        At(CheckBox(1208, L"Do not check the body"), 10, 110, 290, 130),
        At(CheckBox(1332, L"Combine fillets automatically"), 10, 135, 290, 155),
        At(CheckBox(1330, L"Combine chamfers automatically"), 10, 160, 290, 180),
        At(CheckBox(1331, L"Combine holes automatically"), 10, 185, 290, 205),
    };
    RegisterOnce(334, std::move(advanced));
}
