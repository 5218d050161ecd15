/*
 * Dialog templates: the reader, the loading from a module file, and the
 * program's two windows as its resource script writes them.
 */
#include "show/dialog_template.h"

#include <cstring>

#include "res/resource.h"

namespace show {
namespace {

// Turns a dialog resource's bytes into a DialogTemplate, and builds the same structure by hand for
// the program's two windows. Loading copies the resource out of its module; then a single forward
// cursor takes the header, the optional font and the items in their stored order. A field's place
// depends on the lengths of those before it, so no read can be dropped or moved. Running out of
// bytes does not stop a read: it yields zero and sets a flag that stays set, which the parser
// consults between items and at the end.
class TemplateReader {
public:
    explicit TemplateReader(const std::vector<BYTE>& bytes) : m_bytes(bytes) {}
    WORD Word() { return Read<WORD>(); }
    DWORD Dword() { return Read<DWORD>(); }
    short Short() { return static_cast<short>(Word()); }
    BYTE Byte() { return Read<BYTE>(); }
    std::wstring String() {
        std::wstring text;
        // A read past the end gives zero, so a text without its terminator still ends the loop.
        for (WORD c = Word(); c != 0; c = Word()) text += static_cast<wchar_t>(c);
        return text;
    }
    /* A name or an ordinal (0xFFFF then a word): the ordinal, or 0 with
     * the name in `name` (empty for none). */
    WORD NameOrOrdinal(std::wstring* name) {
        const WORD first = Word();
        if (first == 0xFFFF) return Word();
        if (first == 0) return 0;
        // The word just taken is the name's first character; going back its two bytes lets String
        // read the name whole.
        m_at -= 2;
        *name = String();
        return 0;
    }
    // Rounds the offset up to a multiple of four, counted from the template's first byte: 5
    // becomes 8, and 8 stays 8.
    void AlignDword() { m_at = (m_at + 3) & ~std::size_t{3}; }
    void Skip(std::size_t n) { m_at += n; }
    bool Overran() const { return m_overran; }

private:
    template <class T>
    T Read() {
        T value{};
        if (m_at + sizeof(T) > m_bytes.size()) {
            // Moving to the end makes later, smaller reads fail too: after a Word fails with one
            // byte left, a Byte does not pick that byte up as a field.
            m_at = m_bytes.size();
            m_overran = true;
            return value;
        }
        // The offset need not suit T's alignment, so the value is copied out and not read through
        // a cast pointer.
        std::memcpy(&value, m_bytes.data() + m_at, sizeof(T));
        m_at += sizeof(T);
        return value;
    }
    // Held by reference, so the vector must outlive the reader.
    const std::vector<BYTE>& m_bytes;
    std::size_t m_at = 0;
    bool m_overran = false;
};

}  // namespace

DialogTemplate ReadDialogTemplate(const std::vector<BYTE>& bytes) {
    DialogTemplate t;
    TemplateReader in(bytes);
    const WORD version = in.Word();
    const WORD signature = in.Word();
    // An extended template opens with the words 1 and 0xFFFF where a plain one has its style, so
    // both words are read before the form is known.
    t.extended = version == 1 && signature == 0xFFFF;
    if (t.extended) {
        in.Dword();  // help id
        t.exStyle = in.Dword();
        t.style = in.Dword();
    } else {
        // The two words are the halves of the style, low half first: 0x00C0 and 0x80C8 make
        // 0x80C800C0.
        t.style = static_cast<DWORD>(version) | (static_cast<DWORD>(signature) << 16);
        t.exStyle = in.Dword();
    }
    const WORD count = in.Word();
    t.x = in.Short();
    t.y = in.Short();
    t.cx = in.Short();
    t.cy = in.Short();
    t.menuOrdinal = in.NameOrOrdinal(&t.menuName);
    t.classOrdinal = in.NameOrOrdinal(&t.className);
    t.caption = in.String();
    // The font fields are stored only under this style bit; read without it, they would swallow
    // the start of the first item.
    if (t.style & DS_SETFONT) {
        t.pointSize = in.Word();
        if (t.extended) {
            t.weight = in.Word();
            t.italic = in.Byte();
            t.charSet = in.Byte();
        }
        t.face = in.String();
    }
    // The overrun test keeps a large count in cut-off bytes from adding thousands of blank items;
    // the item in which the bytes ran out is still added.
    for (WORD i = 0; i < count && !in.Overran(); ++i) {
        in.AlignDword();
        DialogItem item;
        if (t.extended) {
            in.Dword();  // help id
            // The extended form stores the extended style before the style, the plain form the
            // other way round.
            item.exStyle = in.Dword();
            item.style = in.Dword();
        } else {
            item.style = in.Dword();
            item.exStyle = in.Dword();
        }
        item.x = in.Short();
        item.y = in.Short();
        item.cx = in.Short();
        item.cy = in.Short();
        // A plain id has 16 bits and is sign-extended, so 0xFFFF reads as -1, the same as an
        // extended 0xFFFFFFFF.
        item.id = t.extended ? static_cast<int>(in.Dword()) : static_cast<short>(in.Word());
        item.classOrdinal = in.NameOrOrdinal(&item.className);
        // The dialog manager takes the predefined classes by name too.
        const std::pair<const wchar_t*, WORD> predefined[] = {
            {L"button", kButtonClass}, {L"edit", kEditClass}, {L"static", kStaticClass}};
        // The comparison ignores case, so "BUTTON" gets 0x80 as well, and className keeps the name
        // as stored. An item given by ordinal has an empty name, matches none of these and keeps
        // its ordinal.
        for (const auto& [name, ordinal] : predefined) {
            if (::lstrcmpiW(item.className.c_str(), name) == 0) item.classOrdinal = ordinal;
        }
        item.titleOrdinal = in.NameOrOrdinal(&item.title);
        // The inner read takes the length in bytes, then that many are passed over; a length of
        // zero skips nothing.
        in.Skip(in.Word());  // creation data
        t.items.push_back(item);
    }
    t.complete = !in.Overran() && t.items.size() == count;
    return t;
}

std::vector<BYTE> LoadResourceBytes(const std::string& file, LPCSTR type, LPCSTR name) {
    HMODULE module = ::LoadLibraryExA(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) return {};
    std::vector<BYTE> bytes;
    if (HRSRC found =
            ::FindResourceExA(module, type, name, MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT))) {
        const auto* data = static_cast<const BYTE*>(::LockResource(::LoadResource(module, found)));
        // The locked pointer lies within the loaded module, so the bytes are copied before
        // FreeLibrary unmaps it.
        if (data != nullptr) bytes.assign(data, data + ::SizeofResource(module, found));
    }
    ::FreeLibrary(module);
    return bytes;
}

DialogTemplate LoadDialogTemplate(const std::string& file, int id) {
    const std::vector<BYTE> bytes = LoadResourceBytes(file, RT_DIALOG, MAKEINTRESOURCEA(id));
    // A missing module and a missing resource both arrive here as no bytes, and the default
    // template has complete false.
    if (bytes.empty()) return {};
    return ReadDialogTemplate(bytes);
}

std::string ItemClassName(const DialogItem& item) {
    switch (item.classOrdinal) {
        case kButtonClass:
            return "Button";
        case kEditClass:
            return "Edit";
        case kStaticClass:
            return "Static";
        default:
            // Any other ordinal without a name, 0x83 for instance, has only its empty className to
            // give.
            return Narrow(item.className);
    }
}

namespace {

// The resource compiler adds these two styles to controls by itself; here they are spelled out to
// match what the file holds.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kReadout = kChild | WS_TABSTOP | ES_RIGHT | ES_AUTOHSCROLL;
constexpr DWORD kLabel = kChild | WS_GROUP | SS_CENTER;

// The initializer is positional and must follow the order of DialogItem's members.
DialogItem Item(WORD classOrdinal, int id, const wchar_t* title, short x, short y, short cx,
                short cy, DWORD style, DWORD exStyle = 0, WORD titleOrdinal = 0) {
    // A predefined class goes by its ordinal, so the class's name stays empty.
    return DialogItem{classOrdinal, {}, id, title, titleOrdinal, x, y, cx, cy, style, exStyle};
}

DialogTemplate Dialog(bool extended, DWORD style, DWORD exStyle, short cx, short cy,
                      const wchar_t* caption, std::vector<DialogItem> items) {
    DialogTemplate t;
    t.extended = extended;
    t.style = style;
    t.exStyle = exStyle;
    t.cx = cx;
    t.cy = cy;
    t.caption = caption;
    t.pointSize = 9;
    // A plain template stores no character set and the reader leaves it 0, so only the extended
    // form gets one here.
    t.charSet = extended ? DEFAULT_CHARSET : 0;
    t.face = L"ＭＳ Ｐゴシック";
    t.items = std::move(items);
    t.complete = true;
    return t;
}

}  // namespace

// Built at the first call and kept until the program ends, so the reference stays valid. The items
// stand in the template's order, which is also the dialog's tab order; moving one changes both.
const DialogTemplate& CounterWindowAsWritten() {
    static const DialogTemplate written = Dialog(
        true, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
        WS_EX_APPWINDOW, 219, 165, L"Ostrevan",
        {
            Item(kButtonClass, IDCANCEL, L"終了", 162, 144, 50, 14, kChild | WS_TABSTOP),
            Item(kButtonClass, IDC_CONNECT, L"接続", 108, 144, 50, 14, kChild | WS_TABSTOP),
            Item(kEditClass, IDC_MEGA, L"", 10, 102, 12, 26, kReadout, WS_EX_STATICEDGE),
            Item(kEditClass, IDC_KILO, L"", 30, 102, 36, 26, kReadout, WS_EX_STATICEDGE),
            Item(kEditClass, IDC_UNITS, L"", 74, 102, 48, 26, kReadout, WS_EX_STATICEDGE),
            Item(kStaticClass, -1, L"M", 22, 120, 8, 10, kLabel),
            Item(kStaticClass, -1, L"K", 66, 118, 8, 10, kLabel),
            Item(kStaticClass, -1, L"Hz", 125, 120, 10, 10, kLabel),
            Item(kEditClass, IDC_DUTY, L"", 148, 102, 48, 26, kReadout, WS_EX_STATICEDGE),
            Item(kStaticClass, -1, L"%", 198, 118, 10, 10, kLabel),
            Item(kButtonClass, -1, L"周波数", 6, 88, 132, 46, kChild | BS_GROUPBOX),
            Item(kButtonClass, -1, L"デューティ比", 142, 88, 70, 46, kChild | BS_GROUPBOX),
            Item(kButtonClass, IDC_OUT_OF_RANGE, L"測定範囲外", 10, 140, 50, 10,
                 kChild | BS_AUTORADIOBUTTON),
            Item(kButtonClass, -1, L"周波数カウンタ", 6, 6, 206, 74, kChild | BS_GROUPBOX),
            // U+FF5E, the full-width tilde, is what code page 932's 0x8160
            // maps to.
            Item(kStaticClass, -1,
                 L"16ビットタイマを用いた周波数カウンタです。47\xFF5E"
                 L"8.333MHzまで測定できます。250kHz以下の入力では周期カウント動作を行いデューティ比"
                 L"の測定も行います。\n\nタイマチャンネル0で周期カウント、チャンネル1と2で周波数"
                 L"カウントを行いますのでそれぞれに配線が必要です。詳しくはホームページの説明を参照"
                 L"してください。",
                 10, 18, 198, 60, kChild | WS_GROUP | SS_LEFT),
        });
    return written;
}

// A plain template, unlike the counter window's. The icon's item has an empty title and its
// resource id in titleOrdinal, just as the reader stores a title given by ordinal.
const DialogTemplate& VersionBoxAsWritten() {
    static const DialogTemplate written =
        Dialog(false, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 235, 55,
               L"Ostrevanのﾊﾞｰｼﾞｮﾝ情報",
               {
                   Item(kStaticClass, -1, L"", 11, 17, 20, 20, kChild | SS_ICON, 0, IDR_MAINICON),
                   Item(kStaticClass, -1, L"Ostrevan Version 1.0", 40, 10, 119, 8,
                        kChild | WS_GROUP | SS_LEFT | SS_NOPREFIX),
                   Item(kStaticClass, -1, L"周波数カウンタ / TOLVANIO.dll", 40, 25, 119, 8,
                        kChild | WS_GROUP | SS_LEFT),
                   Item(kButtonClass, IDOK, L"OK", 178, 7, 50, 14,
                        kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON),
               });
    return written;
}

}  // namespace show
