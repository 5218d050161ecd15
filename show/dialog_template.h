/*
 * The program's dialog templates as its file holds them, and as
 * res/ostrevan.rc writes them. A template is read from the executable's
 * resources, plain or extended, the way the dialog manager reads it; the
 * two windows as written (the counter window and the version box) stand
 * here once, so that the static check compares the file with them and the
 * tests of the live window compare what the dialog manager made with the
 * file.
 */
#ifndef OSTREVAN_SHOW_DIALOG_TEMPLATE_H
#define OSTREVAN_SHOW_DIALOG_TEMPLATE_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <vector>

#include "show/ansi_text.h"

namespace show {

/* The predefined classes as a template names them by ordinal. */
constexpr WORD kButtonClass = 0x80;
constexpr WORD kEditClass = 0x81;
constexpr WORD kStaticClass = 0x82;

struct DialogItem {
    WORD classOrdinal = 0;   // a predefined class, named or by ordinal; 0 otherwise
    std::wstring className;  // as named, when named
    int id = 0;
    std::wstring title;
    WORD titleOrdinal = 0;  // a resource in place of the title (an icon's id)
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
};

struct DialogTemplate {
    bool extended = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD menuOrdinal = 0;  // no menu: 0 and no name
    std::wstring menuName;
    WORD classOrdinal = 0;  // the default dialog class: 0 and no name
    std::wstring className;
    std::wstring caption;
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charSet = 0;
    std::wstring face;
    std::vector<DialogItem> items;
    /* False when the bytes ended before the template did. */
    bool complete = false;
};

/* Reads a template from its bytes as the dialog manager does. */
DialogTemplate ReadDialogTemplate(const std::vector<BYTE>& bytes);

/* The bytes of a Japanese resource of a module file, loaded as data (no
 * code of it runs); empty when it is not there. */
std::vector<BYTE> LoadResourceBytes(const std::string& file, LPCSTR type, LPCSTR name);
/* The dialog template `id` of a module file; an incomplete, empty template
 * when it is not there. */
DialogTemplate LoadDialogTemplate(const std::string& file, int id);

/* The class a control of this item is made of ("Button", "Edit",
 * "Static"), or the item's own class name. */
std::string ItemClassName(const DialogItem& item);

/* The counter window (IDD_COUNTER) and the version box (IDD_VERSION) as
 * res/ostrevan.rc writes them. */
const DialogTemplate& CounterWindowAsWritten();
const DialogTemplate& VersionBoxAsWritten();

}  // namespace show

#endif
