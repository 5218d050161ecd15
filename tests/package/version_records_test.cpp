/*
 * The version records of the unpacked package's programs, read as
 * Explorer's Properties reads them: GetFileVersionInfoW, then
 * VerQueryValueW for the fixed part, the record's language and its texts.
 * Each file says what it is, with the version of res/version.h, and the
 * three files of one family (ostrevan-cli.exe and the two TOLVANIO.dll,
 * the simulated board's and the recorder's) tell each other apart. Beside
 * them the application manifest of every program, read from the file as
 * the loader finds it (resource 1 of type RT_MANIFEST): each runs as its
 * user starts it, without UAC's virtualization, as a program of Windows 10
 * and 11, and the window program is aware of each monitor's DPI.
 * package_test.sh names the unpacked folder in OSTREVAN_PACKAGE_FOLDER.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "res/version.h"

namespace {

struct Record {
    bool found = false;
    VS_FIXEDFILEINFO fixed{};
    std::wstring description, originalName, comments, productName, fileVersion;
};

std::wstring PackageFolder() {
    const wchar_t* folder = _wgetenv(L"OSTREVAN_PACKAGE_FOLDER");
    return folder ? std::wstring(folder) + L"\\" : std::wstring();
}

std::wstring Text(const std::vector<unsigned char>& data, const std::wstring& block,
                  const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = L"\\StringFileInfo\\" + block + L"\\" + name;
    if (!::VerQueryValueW(data.data(), path.c_str(), &value, &length) || length == 0) return {};
    return std::wstring(static_cast<const wchar_t*>(value));
}

Record ReadRecord(const std::wstring& file) {
    Record record;
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) return record;
    std::vector<unsigned char> data(size);
    if (!::GetFileVersionInfoW(file.c_str(), 0, size, data.data())) return record;
    void* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(data.data(), L"\\", &value, &length) || length < sizeof(record.fixed))
        return record;
    record.fixed = *static_cast<const VS_FIXEDFILEINFO*>(value);
    // The texts' block is named after the record's first language and code
    // page, as Explorer finds it.
    if (!::VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &value, &length) ||
        length < 4)
        return record;
    const WORD* translation = static_cast<const WORD*>(value);
    wchar_t block[9] = {};
    std::swprintf(block, 9, L"%04x%04x", translation[0], translation[1]);
    record.description = Text(data, block, L"FileDescription");
    record.originalName = Text(data, block, L"OriginalFilename");
    record.comments = Text(data, block, L"Comments");
    record.productName = Text(data, block, L"ProductName");
    record.fileVersion = Text(data, block, L"FileVersion");
    record.found = true;
    return record;
}

struct Expected {
    const wchar_t* file;  // in the package
    DWORD fileType;
    const wchar_t* originalName;
    const wchar_t* saying;  // a word of the description that says what it is
};

const Expected kFiles[] = {
    {L"Ostrevan.exe", VFT_APP, L"Ostrevan.EXE", L"Ostrevan"},
    {L"ostrevan-cli.exe", VFT_APP, L"ostrevan-cli.exe", L"command line"},
    {L"demo\\ostrevan-cli.exe", VFT_APP, L"ostrevan-cli.exe", L"command line"},
    {L"demo\\TOLVANIO.dll", VFT_DLL, L"TOLVANIO.dll", L"simulated board"},
    {L"diagnose\\TOLVANIO.dll", VFT_DLL, L"TOLVANIO.dll", L"call recorder"},
};

TEST(PackageVersionRecords, EachFileSaysWhatItIsAndTheVersion) {
    const std::wstring folder = PackageFolder();
    ASSERT_FALSE(folder.empty()) << "OSTREVAN_PACKAGE_FOLDER is not set";
    const DWORD versionHigh = MAKELONG(OSTREVAN_VERSION_MINOR, OSTREVAN_VERSION_MAJOR);
    const DWORD versionLow = MAKELONG(OSTREVAN_VERSION_BUILD, OSTREVAN_VERSION_PATCH);
    for (const Expected& expected : kFiles) {
        SCOPED_TRACE(testing::Message() << std::wstring(expected.file).c_str());
        const Record record = ReadRecord(folder + expected.file);
        ASSERT_TRUE(record.found) << "no version record";
        EXPECT_EQ(record.fixed.dwSignature, 0xFEEF04BDu);
        EXPECT_EQ(record.fixed.dwFileVersionMS, versionHigh);
        EXPECT_EQ(record.fixed.dwFileVersionLS, versionLow);
        EXPECT_EQ(record.fixed.dwFileType, expected.fileType);
        EXPECT_EQ(record.originalName, expected.originalName);
        EXPECT_NE(record.description.find(expected.saying), std::wstring::npos)
            << std::string(record.description.begin(), record.description.end());
        EXPECT_FALSE(record.productName.empty());
        EXPECT_FALSE(record.fileVersion.empty());
    }
}

TEST(PackageVersionRecords, TheThreeOfOneFamilyTellThemselvesApart) {
    const std::wstring folder = PackageFolder();
    ASSERT_FALSE(folder.empty()) << "OSTREVAN_PACKAGE_FOLDER is not set";
    std::set<std::wstring> descriptions, comments;
    for (const wchar_t* file :
         {L"ostrevan-cli.exe", L"demo\\TOLVANIO.dll", L"diagnose\\TOLVANIO.dll"}) {
        const Record record = ReadRecord(folder + file);
        ASSERT_TRUE(record.found) << std::wstring(file).c_str();
        descriptions.insert(record.description);
        comments.insert(record.comments);
    }
    EXPECT_EQ(descriptions.size(), 3u);
    EXPECT_EQ(comments.size(), 3u);
}

// The manifest's text, or empty when the file has none.
std::string ManifestOf(const std::wstring& file) {
    const HMODULE module = ::LoadLibraryExW(
        file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) return {};
    std::string text;
    // RT_MANIFEST, which the headers give as a narrow name.
    if (const HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        const HGLOBAL loaded = ::LoadResource(module, found);
        const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
        if (bytes != nullptr)
            text.assign(static_cast<const char*>(bytes), ::SizeofResource(module, found));
    }
    ::FreeLibrary(module);
    return text;
}

TEST(PackageManifests, EachProgramRunsAsItsUserStartsItOnWindows10And11) {
    const std::wstring folder = PackageFolder();
    ASSERT_FALSE(folder.empty()) << "OSTREVAN_PACKAGE_FOLDER is not set";
    struct Program {
        const wchar_t* file;
        bool window;  // the window program, aware of each monitor's DPI
    };
    for (const Program& p :
         {Program{L"Ostrevan.exe", true}, Program{L"ostrevan-cli.exe", false},
          Program{L"demo\\Ostrevan.exe", true}, Program{L"demo\\ostrevan-cli.exe", false}}) {
        SCOPED_TRACE(testing::Message() << std::wstring(p.file).c_str());
        const std::string manifest = ManifestOf(folder + p.file);
        ASSERT_FALSE(manifest.empty()) << "no manifest";
        EXPECT_NE(
            manifest.find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"),
            std::string::npos)
            << manifest;
        EXPECT_NE(manifest.find("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"),
                  std::string::npos)
            << manifest;
        // Per Monitor v2, else system awareness, on every Windows that reads either.
        const bool perMonitor =
            manifest.find(">PerMonitorV2, System</dpiAwareness>") != std::string::npos;
        const bool systemAware = manifest.find(">true</dpiAware>") != std::string::npos;
        EXPECT_EQ(perMonitor, p.window) << manifest;
        EXPECT_EQ(systemAware, p.window) << manifest;
    }
}

}  // namespace
