/*
 * Ostrevan.exe as a file, before it runs: the device library it does not
 * import (it loads it itself, finding its functions by name), its
 * Shift-JIS texts, and its resources (the inventory, the icon, the version
 * record and the two dialog templates, compared with the windows as
 * res/ostrevan.rc writes them in show/dialog_template.h).
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "res/resource.h"
#include "show/dialog_template.h"
#include "show/process.h"

namespace {

using namespace show;

const std::string kExe = ProgramPath();

/* ---- The executable file ---------------------------------------------------- */

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes as they are on disk. In text mode Windows would fold CR LF pairs
    // and stop at a 0x1A byte, so a search could miss text further on. A file that does not open
    // gives an empty string, which the caller has to tell apart from a failed search.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ProgramFile, NarrowTextsAreShiftJis) {
    const std::string image = ReadFile(kExe);
    ASSERT_FALSE(image.empty());
    // The literals of this file are Shift-JIS too; their UTF-8 forms are
    // spelled out.
    for (const char* sjis : {"デバイスがオープンできませんでした。", "切断", "接続",
                             "ﾍﾙﾌﾟの起動に失敗しました。", "MS ゴシック"}) {
        // The search runs over the raw bytes of the whole file, so it does not matter which
        // section holds a literal. Zero bytes in the image do not end it, since std::string goes
        // by its length.
        EXPECT_NE(image.find(sjis), std::string::npos) << sjis;
    }
    for (const char* utf8 : {"\xE5\x88\x87\xE6\x96\xAD",                 // 切断
                             "\xE6\x8E\xA5\xE7\xB6\x9A",                 // 接続
                             "\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83"}) {  // ゴシッ
        EXPECT_EQ(image.find(utf8), std::string::npos);
    }
}

// The device library is loaded at start from the program's own folder, so
// no import of it lets the loader's search (the current folder, PATH)
// supply one; its 14 functions are found by their exported names.
TEST(ProgramFile, ImportsNoDeviceLibraryAndNamesItsFourteenFunctions) {
    // This flag maps the file section by section at its virtual addresses, but neither runs its
    // entry point nor loads its imports. The header's relative addresses can therefore be added to
    // the base directly. A data-file mapping, as the Resources fixture uses, keeps the file's
    // layout and would not allow that.
    HMODULE image = ::LoadLibraryExA(kExe.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(image, nullptr);
    const auto* base = reinterpret_cast<const BYTE*>(image);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<std::string> libraries;
    // The import table carries no count used here: a descriptor whose Name is 0 ends it.
    for (const auto* entry =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         entry->Name != 0; ++entry) {
        // The name is copied into a std::string because the pointer leads into the mapping, which
        // FreeLibrary takes away before the names are compared.
        libraries.push_back(reinterpret_cast<const char*>(base + entry->Name));
    }
    ::FreeLibrary(image);
    // An empty list would let the loop below pass without comparing anything.
    EXPECT_FALSE(libraries.empty());
    for (const std::string& library : libraries)
        EXPECT_NE(::lstrcmpiA(library.c_str(), "TOLVANIO.dll"), 0) << "imported at load time";

    const std::string file = ReadFile(kExe);
    for (const char* name :
         {"Tolvan_Open", "Tolvan_Initialize", "Tolvan_Close", "Tolvan_PortRead8",
          "Tolvan_PortWrite8", "Tolvan_TimerStop", "Tolvan_TimerStartA", "Tolvan_TimerSetClk",
          "Tolvan_TimerSetLevel", "Tolvan_TimerSetCapture", "Tolvan_TimerSetCaptureCnt",
          "Tolvan_TimerReadCaptureCnt", "Tolvan_TimerSetCnt", "Tolvan_TimerSetSinglePulse"}) {
        // The terminating zero is part of what is searched for, so a name must end where expected.
        // Without it, Tolvan_TimerSetCapture would be found inside Tolvan_TimerSetCaptureCnt and
        // its own absence would go unseen.
        EXPECT_NE(file.find(std::string(name) + '\0'), std::string::npos) << name;
    }
}

/* ---- Resources --------------------------------------------------------------- */

class Resources : public ::testing::Test {
protected:
    // One mapping serves the whole suite. As a data file it gives access to the resources without
    // running the program's code.
    static void SetUpTestSuite() {
        module = ::LoadLibraryExA(kExe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    static void TearDownTestSuite() { ::FreeLibrary(module); }
    // A failed load is reported here, in each test, and the fatal assertion keeps the test body
    // from running with a null module, which the resource functions would take as the test's own
    // executable.
    void SetUp() override { ASSERT_NE(module, nullptr); }

    static HMODULE module;
};
HMODULE Resources::module = nullptr;

struct Inventory {
    std::vector<std::string> entries;  // "type/name/language"
};

// A resource type or name is either a number packed into the pointer or a real string. The test
// for a number must come first, since such a pointer cannot be read. Strings are narrowed by
// dropping the high byte, which keeps ASCII names whole.
std::string ResourceName(LPCWSTR name) {
    if (IS_INTRESOURCE(name)) return std::to_string(reinterpret_cast<ULONG_PTR>(name));
    std::string narrow;
    for (const wchar_t* c = name; *c != 0; ++c) narrow += static_cast<char>(*c);
    return narrow;
}

// The innermost of three nested enumerations: types call CollectName for their names, and names
// call this for their languages. The Inventory travels through all of them as param. Dialog 100 in
// Japanese becomes "5/100/1041". Returning TRUE keeps an enumeration going.
BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR param) {
    reinterpret_cast<Inventory*>(param)->entries.push_back(
        ResourceName(type) + "/" + ResourceName(name) + "/" + std::to_string(language));
    return TRUE;
}
BOOL CALLBACK CollectName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
    ::EnumResourceLanguagesW(module, type, name, &CollectLanguage, param);
    return TRUE;
}
BOOL CALLBACK CollectType(HMODULE module, LPWSTR type, LONG_PTR param) {
    ::EnumResourceNamesW(module, type, &CollectName, param);
    return TRUE;
}

TEST_F(Resources, AreExactlyTheProgramsOwnAllInJapanese) {
    Inventory inventory;
    ::EnumResourceTypesW(module, &CollectType, reinterpret_cast<LONG_PTR>(&inventory));
    // Sorting makes the comparison independent of the enumeration's order. It is by text, not by
    // number, so "14/128/1041" comes before "3/1/1041", and the expected list has to follow that.
    std::sort(inventory.entries.begin(), inventory.entries.end());
    // Icons 1 and 2, the dialogs, the string block of 96 to 111, the icon
    // group, the version record, the manifest (DPI awareness).
    EXPECT_EQ(inventory.entries,
              (std::vector<std::string>{"14/128/1041", "16/1/1041", "24/1/1041", "3/1/1041",
                                        "3/2/1041", "5/100/1041", "5/102/1041", "6/7/1041"}));
    wchar_t text[128] = {};
    EXPECT_EQ(::LoadStringW(module, 57344, text, 128), 0) << "no application-title string";
    ASSERT_GT(::LoadStringW(module, IDS_VERSION_MENU, text, 128), 0);
    EXPECT_STREQ(text, L"Ostrevan のﾊﾞｰｼﾞｮﾝ情報(&A)...");
}

TEST_F(Resources, IconHasA32AndA16PixelImageOfSixteenColours) {
    const std::vector<BYTE> group =
        LoadResourceBytes(kExe, RT_GROUP_ICON, MAKEINTRESOURCEA(IDR_MAINICON));
    // The header takes 6 bytes with the count in the last two, so the size is checked before the
    // count is read.
    ASSERT_GE(group.size(), 6u);
    const WORD count = *reinterpret_cast<const WORD*>(&group[4]);
    ASSERT_EQ(count, 2);
    // Each entry in a group resource takes 14 bytes, so two images make 6 + 28 = 34. The exact
    // size keeps the reads in the loop within the bytes.
    ASSERT_EQ(group.size(), 6u + 14u * count);
    std::vector<std::string> images;
    for (std::size_t i = 0; i < count; ++i) {
        const BYTE* entry = &group[6 + 14 * i];
        // An entry starts with width, height and colour count, one byte each; the bits per pixel
        // are the word at offset 6.
        const WORD bits = *reinterpret_cast<const WORD*>(entry + 6);
        images.push_back(std::to_string(entry[0]) + "x" + std::to_string(entry[1]) + " " +
                         std::to_string(entry[2]) + " colours " + std::to_string(bits) + " bits");
    }
    EXPECT_EQ(images,
              (std::vector<std::string>{"32x32 16 colours 4 bits", "16x16 16 colours 4 bits"}));
}

TEST_F(Resources, VersionRecordHasTheJapaneseUnicodeBlock) {
    const std::vector<BYTE> record = LoadResourceBytes(kExe, RT_VERSION, MAKEINTRESOURCEA(1));
    ASSERT_FALSE(record.empty());
    std::vector<BYTE> copy = record;  // VerQueryValue wants writable memory
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    ASSERT_TRUE(::VerQueryValueW(copy.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
    // Each half packs two 16-bit numbers: 0x00010000 is 1.0 and 0x00000001 is 0.1, together the 1,
    // 0, 0, 1 of the version strings below.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
    // A flag counts where the mask declares it valid, so the other bits are left out.
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u);
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    WORD* translation = nullptr;
    ASSERT_TRUE(::VerQueryValueW(copy.data(), L"\\VarFileInfo\\Translation",
                                 reinterpret_cast<void**>(&translation), &size));
    // Four bytes are one pair of language and code page: there is a single translation, and both
    // words read below lie within it.
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(translation[0], 0x0411);
    EXPECT_EQ(translation[1], 1200);

    const std::pair<const wchar_t*, const wchar_t*> strings[] = {
        {L"CompanyName", L""},
        {L"FileDescription", L"Ostrevan MFC ｱﾌﾟﾘｹｰｼｮﾝ"},
        {L"FileVersion", L"1, 0, 0, 1"},
        {L"InternalName", L"Ostrevan"},
        {L"LegalTrademarks", L""},
        {L"OriginalFilename", L"Ostrevan.EXE"},
        {L"ProductName", L"Ostrevan ｱﾌﾟﾘｹｰｼｮﾝ"},
        {L"ProductVersion", L"1, 0, 0, 1"},
    };
    for (const auto& [name, value] : strings) {
        // The block's name is the translation pair in hexadecimal: language 0411, then code page
        // 1200 as 04b0.
        const std::wstring path = std::wstring(L"\\StringFileInfo\\041104b0\\") + name;
        wchar_t* found = nullptr;
        ASSERT_TRUE(
            ::VerQueryValueW(copy.data(), path.c_str(), reinterpret_cast<void**>(&found), &size))
            << ResourceName(name);
        EXPECT_STREQ(found, value) << ResourceName(name);
    }
}

/* Every field of the template as the file holds it against the template
 * as written. */
void ExpectAsWritten(const DialogTemplate& t, const DialogTemplate& written) {
    EXPECT_TRUE(t.complete) << "the template ends early";
    EXPECT_EQ(t.extended, written.extended);
    EXPECT_EQ(t.style, written.style) << std::hex << t.style;
    EXPECT_EQ(t.exStyle, written.exStyle) << std::hex << t.exStyle;
    EXPECT_EQ((std::vector<short>{t.x, t.y, t.cx, t.cy}),
              (std::vector<short>{written.x, written.y, written.cx, written.cy}));
    // Menu and class are held to fixed values, not to the written template.
    EXPECT_EQ(t.menuOrdinal, 0) << "no menu";
    EXPECT_TRUE(t.menuName.empty()) << "no menu";
    EXPECT_EQ(t.classOrdinal, 0) << "the default class";
    EXPECT_TRUE(t.className.empty()) << "the default class";
    EXPECT_EQ(t.caption, written.caption);
    EXPECT_EQ(t.pointSize, written.pointSize);
    EXPECT_EQ(t.weight, written.weight);
    EXPECT_EQ(t.italic, written.italic);
    EXPECT_EQ(t.charSet, written.charSet);
    EXPECT_EQ(t.face, written.face);
    // The controls are compared by index, so a differing count must end the function before the
    // loop reads past the shorter list.
    ASSERT_EQ(t.items.size(), written.items.size());
    for (std::size_t i = 0; i < t.items.size(); ++i) {
        SCOPED_TRACE("control " + std::to_string(i + 1));
        const DialogItem& item = t.items[i];
        const DialogItem& row = written.items[i];
        EXPECT_EQ(item.classOrdinal, row.classOrdinal);
        EXPECT_EQ(item.id, row.id);
        EXPECT_EQ(item.title, row.title);
        EXPECT_EQ(item.titleOrdinal, row.titleOrdinal);
        EXPECT_EQ(item.style, row.style) << std::hex << item.style;
        EXPECT_EQ(item.exStyle, row.exStyle) << std::hex << item.exStyle;
        EXPECT_EQ((std::vector<short>{item.x, item.y, item.cx, item.cy}),
                  (std::vector<short>{row.x, row.y, row.cx, row.cy}));
    }
}

TEST_F(Resources, CounterTemplateIsExtendedWithEveryControlInOrder) {
    ExpectAsWritten(LoadDialogTemplate(kExe, IDD_COUNTER), CounterWindowAsWritten());
}

TEST_F(Resources, VersionBoxTemplateIsPlainAndHidden) {
    const DialogTemplate t = LoadDialogTemplate(kExe, IDD_VERSION);
    ExpectAsWritten(t, VersionBoxAsWritten());
    // These two hold whatever VersionBoxAsWritten says, so changing the file and the written
    // template alike would still fail here.
    EXPECT_FALSE(t.extended);
    EXPECT_EQ(t.style & WS_VISIBLE, 0u);
}

TEST(DialogTemplateReader, StopsAtTheEndOfTheBytes) {
    const std::vector<BYTE> bytes =
        LoadResourceBytes(kExe, RT_DIALOG, MAKEINTRESOURCEA(IDD_COUNTER));
    // With no bytes, size() - 2 below would wrap round to a huge cut.
    ASSERT_FALSE(bytes.empty());
    // The cuts leave nothing, less than the first 32-bit field, half the template, and all but its
    // last two bytes.
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, bytes.size() / 2, bytes.size() - 2}) {
        const std::vector<BYTE> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_FALSE(ReadDialogTemplate(part).complete) << cut << " bytes";
    }
    // The whole template reads as complete, which shows that the failures above come from the
    // cuts.
    EXPECT_TRUE(ReadDialogTemplate(bytes).complete);
    EXPECT_FALSE(LoadDialogTemplate(kExe, 4242).complete) << "no such template";
}

}  // namespace
