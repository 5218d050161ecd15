/*
 * The test driver's Win32 side: processes, window searches, control reads,
 * posted input, and a small PNG writer (stored deflate blocks, so no
 * compression library is needed).
 */
#include "show/driver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "res/resource.h"

namespace uidriver {

// Starts a program as a child process and works its windows from outside with Win32 calls. Program
// keeps the process handles that Start fills in; its searches pick out the visible top-level
// windows of that process id, and the handles they return go to the free functions that read,
// click and type. Text is read and set by sent messages with a time-out, while clicks, keys and
// system commands are only posted, so a caller must poll for their effect through WaitFor.
// Screenshots pass from the screen through a 24-bit DIB to WritePng, which builds the file in
// memory first.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (condition()) return true;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32 ms. The condition is tested before the clock, so it runs at least once even
        // with a time-out of 0.
        if (::GetTickCount() - start > timeoutMs) return false;
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::Sleep(10);
    }
}

std::string ExecutableFolder() {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    // With no separator, find_last_of gives npos, and npos + 1 is 0, so the whole string goes.
    // Otherwise the separator stays: "C:\bin\t.exe" becomes "C:\bin\".
    folder.erase(folder.find_last_of("\\/") + 1);
    return folder;
}

std::string ResultsFolder() {
    char configured[MAX_PATH] = {};
    std::string folder;
    // Zero comes back for an unset variable and for an empty one, so both take the default folder.
    if (::GetEnvironmentVariableA("OSTREVAN_TEST_RESULTS", configured, MAX_PATH) > 0) {
        folder = configured;
    } else {
        folder = ExecutableFolder() + "..\\test-results";
    }
    ::CreateDirectoryA(folder.c_str(), nullptr);
    // Callers append a bare file name, so the separator has to be there.
    if (folder.back() != '\\') folder += '\\';
    return folder;
}

std::string ProgramPath() { return ExecutableFolder() + "Ostrevan.exe"; }

/* ---- Program ------------------------------------------------------------- */

namespace {

std::string Upper(std::string text) {
    // toupper is undefined for negative values, which a plain char above 127 may be, hence the
    // unsigned char step.
    for (char& c : text) c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Merges the changes into this process's environment. Windows ignores case in variable names, so
// both maps are keyed by the upper-case name and names keeps the spelling to write out:
// "Path=C:\a" changed by PATH to "D:\b" leaves the single entry "PATH=D:\b". The map's order also
// gives the block sorted by name.
std::vector<char> EnvironmentBlock(const std::map<std::string, std::string>& changes) {
    std::map<std::string, std::string> variables;  // by upper-case name
    std::map<std::string, std::string> names;
    if (char* block = ::GetEnvironmentStringsA()) {
        for (const char* entry = block; *entry != '\0'; entry += std::strlen(entry) + 1) {
            // Searching from the second character splits "=C:=C:\dir" into the name "=C:" and the
            // value "C:\dir".
            const char* equals = std::strchr(entry + 1, '=');  // "=C:" entries start with '='
            if (equals == nullptr) continue;
            const std::string name(entry, equals);
            variables[Upper(name)] = equals + 1;
            names[Upper(name)] = name;
        }
        ::FreeEnvironmentStringsA(block);
    }
    for (const auto& [name, value] : changes) {
        // Erasing from variables is enough, since the output loop walks that map and merely looks
        // up names.
        if (value.empty()) {
            variables.erase(Upper(name));
        } else {
            variables[Upper(name)] = value;
            names[Upper(name)] = name;
        }
    }
    std::vector<char> result;
    for (const auto& [key, value] : variables) {
        const std::string entry = names[key] + "=" + value;
        result.insert(result.end(), entry.begin(), entry.end());
        result.push_back('\0');
    }
    // Each entry has its own null; this extra one ends the block, as in A=1\0B=2\0\0.
    result.push_back('\0');
    return result;
}

struct WindowSearch {
    DWORD processId;
    std::vector<HWND> found;
};

// Called by EnumWindows once for each top-level window. Returning TRUE keeps the enumeration
// going, so found ends up holding every match in the order visited.
BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lParam) {
    auto* search = reinterpret_cast<WindowSearch*>(lParam);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(hWnd, &processId);
    if (processId == search->processId && ::IsWindowVisible(hWnd)) search->found.push_back(hWnd);
    return TRUE;
}

}  // namespace

Program::~Program() {
    // Kill works through hProcess, so it must come before the handles are closed.
    Kill();
    if (m_info.hProcess != nullptr) ::CloseHandle(m_info.hProcess);
    if (m_info.hThread != nullptr) ::CloseHandle(m_info.hThread);
}

// Returns true once the process exists. The result of WaitForInputIdle is ignored, so a caller
// still has to wait for the window it needs.
bool Program::Start(const std::map<std::string, std::string>& env, const std::string& exe) {
    std::vector<char> environment = EnvironmentBlock(env);
    // The quotes keep a path with spaces together as the child's first argument.
    std::string commandLine = "\"" + exe + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // The child runs in its own folder. A bare file name leaves this empty, and the null passed
    // below then makes the child inherit the driver's current folder.
    const std::string folder = exe.substr(0, exe.find_last_of("\\/") + 1);
    if (!::CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                          environment.data(), folder.empty() ? nullptr : folder.c_str(), &startup,
                          &m_info)) {
        return false;
    }
    ::WaitForInputIdle(m_info.hProcess, kTimeoutMs);
    return true;
}

bool Program::Running() const {
    // A process handle becomes signalled when the process ends, so a zero-length wait that times
    // out means it still runs.
    return m_info.hProcess != nullptr && ::WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT;
}

bool Program::WaitForExit(DWORD timeoutMs) {
    return m_info.hProcess != nullptr &&
           ::WaitForSingleObject(m_info.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

DWORD Program::ExitCode() const {
    // STILL_ACTIVE is the answer both for a run not yet started and for one still going, so call
    // this after WaitForExit has returned true.
    DWORD code = STILL_ACTIVE;
    if (m_info.hProcess != nullptr) ::GetExitCodeProcess(m_info.hProcess, &code);
    return code;
}

void Program::Kill() {
    // TerminateProcess only begins the ending, so the wait after it holds the caller until the
    // process is gone or the time is up. A killed run has exit code 1.
    if (Running()) {
        ::TerminateProcess(m_info.hProcess, 1);
        ::WaitForSingleObject(m_info.hProcess, kTimeoutMs);
    }
}

std::vector<HWND> Program::Windows() const {
    WindowSearch search{m_info.dwProcessId, {}};
    if (m_info.hProcess != nullptr) {
        ::EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&search));
    }
    return search.found;
}

HWND Program::Find(const std::string& caption, const std::string& className) const {
    for (HWND hWnd : Windows()) {
        // The caption must match exactly, and an empty className accepts any class. The first
        // match in z-order wins.
        if (Text(hWnd) == caption && (className.empty() || ClassName(hWnd) == className)) {
            return hWnd;
        }
    }
    return nullptr;
}

HWND Program::WaitForWindow(const std::string& caption, const std::string& className,
                            DWORD timeoutMs) const {
    HWND found = nullptr;
    // The condition stores each poll's result in found, so after a time-out it holds the null of
    // the last try.
    WaitFor([&] { return (found = Find(caption, className)) != nullptr; }, timeoutMs);
    return found;
}

HWND Program::FindOwnedBox(HWND owner) const {
    for (HWND hWnd : Windows()) {
        // "#32770" is the system's dialog class, which message boxes share, so the owner is what
        // ties the box to one window.
        if (ClassName(hWnd) == "#32770" && ::GetWindow(hWnd, GW_OWNER) == owner) return hWnd;
    }
    return nullptr;
}

HWND Program::WaitForOwnedBox(HWND owner, DWORD timeoutMs) const {
    HWND found = nullptr;
    WaitFor([&] { return (found = FindOwnedBox(owner)) != nullptr; }, timeoutMs);
    return found;
}

/* ---- Reading ------------------------------------------------------------- */

std::string Text(HWND hWnd) {
    // WM_GETTEXT is marshalled between processes; GetWindowText would not
    // ask another process's controls.
    char buffer[2048] = {};
    DWORD_PTR length = 0;
    // A window that is hung or does not answer in time yields "", which a caller can't tell from
    // an empty text.
    if (!::SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer),
                               SMTO_ABORTIFHUNG, kTimeoutMs, &length)) {
        return "";
    }
    // The clamp keeps the copy inside the buffer whatever length the other process reports; at
    // most 2047 characters come back.
    return std::string(buffer, std::min<DWORD_PTR>(length, sizeof buffer - 1));
}

std::string ClassName(HWND hWnd) {
    char name[256] = {};
    ::GetClassNameA(hWnd, name, sizeof name);
    return name;
}

DWORD Style(HWND hWnd) { return static_cast<DWORD>(::GetWindowLongA(hWnd, GWL_STYLE)); }

DWORD ExStyle(HWND hWnd) { return static_cast<DWORD>(::GetWindowLongA(hWnd, GWL_EXSTYLE)); }

int ControlId(HWND hWnd) { return ::GetDlgCtrlID(hWnd); }

HWND Control(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> children;
    // Follows the sibling chain from the first child, so grandchildren are not included.
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

RECT RectInParent(HWND child) {
    // MapWindowPoints treats the RECT as two points, and a null source window means screen
    // coordinates.
    RECT rect = ScreenRect(child);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT ScreenRect(HWND hWnd) {
    RECT rect{};
    ::GetWindowRect(hWnd, &rect);
    return rect;
}

namespace {
// Asks about the thread that owns the window, since GetFocus and GetActiveWindow see only the
// caller's own message queue. cbSize must be set before the call, and the zeroed structure leaves
// null handles when it fails.
GUITHREADINFO ThreadInfo(HWND hWnd) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(hWnd, nullptr), &info);
    return info;
}
}  // namespace

HWND FocusOf(HWND hWnd) { return ThreadInfo(hWnd).hwndFocus; }

HWND ActiveOf(HWND hWnd) { return ThreadInfo(hWnd).hwndActive; }

bool IsChecked(HWND button) {
    // Zero equals BST_UNCHECKED, so a button that does not answer reads as unchecked.
    DWORD_PTR state = 0;
    ::SendMessageTimeoutA(button, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, kTimeoutMs, &state);
    return state == BST_CHECKED;
}

std::vector<std::string> Readout(HWND counter) {
    // Each field is a separate message, so an update in the other process can fall between two of
    // them. Compare two readouts when the four must belong together.
    return {Text(Control(counter, IDC_MEGA)), Text(Control(counter, IDC_KILO)),
            Text(Control(counter, IDC_UNITS)), Text(Control(counter, IDC_DUTY))};
}

bool WaitForText(HWND hWnd, const std::string& text, DWORD timeoutMs) {
    return WaitFor([&] { return Text(hWnd) == text; }, timeoutMs);
}

bool WaitForTextChange(HWND hWnd, const std::string& text, DWORD timeoutMs) {
    return WaitFor([&] { return Text(hWnd) != text; }, timeoutMs);
}

// The size of a dialog unit depends on the dialog's font, so a real dialog with that font is
// created, asked and destroyed. Its style lacks WS_VISIBLE, so it does not show.
RECT DialogUnitsToPixels(const RECT& units, const wchar_t* face, WORD pointSize) {
    // A plain template with no controls: style, counts, position, size, no
    // menu, the default class, an empty caption, then the font.
    std::vector<WORD> words(64, 0);
    auto* header = reinterpret_cast<DLGTEMPLATE*>(words.data());
    // DS_SETFONT tells the dialog manager that a point size and face name follow the caption;
    // without it they would not be read.
    header->style = WS_POPUP | DS_SETFONT;
    header->cx = 100;
    header->cy = 100;
    // DLGTEMPLATE takes 18 bytes, so the variable part starts at word 9 and the face name at word
    // 13. The 64 words leave room for a face of 50 characters and its null.
    std::size_t at = sizeof(DLGTEMPLATE) / sizeof(WORD);
    words[at++] = 0;  // menu
    words[at++] = 0;  // class
    words[at++] = 0;  // caption
    words[at++] = pointSize;
    for (const wchar_t* c = face; *c != L'\0'; ++c) words[at++] = static_cast<WORD>(*c);
    words[at++] = 0;
    HWND probe = ::CreateDialogIndirectParamW(nullptr, reinterpret_cast<DLGTEMPLATE*>(words.data()),
                                              nullptr, nullptr, 0);
    RECT pixels = units;
    ::MapDialogRect(probe, &pixels);
    ::DestroyWindow(probe);
    return pixels;
}

/* ---- Working ------------------------------------------------------------- */

void SetText(HWND hWnd, const std::string& text) {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                          SMTO_ABORTIFHUNG, kTimeoutMs, &result);
}

void Click(HWND button) { ::PostMessageA(button, BM_CLICK, 0, 0); }

void PressKey(HWND window, WORD virtualKey) {
    HWND target = FocusOf(window);
    if (target == nullptr) target = window;
    const UINT scan = ::MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
    // The low 16 bits are the repeat count and the scan code starts at bit 16. Enter, scan code
    // 0x1C, gives 0x001C0001; the release adds bits 30 and 31 (key was down, key goes up) for
    // 0xC01C0001.
    const LPARAM down = 1 | static_cast<LPARAM>(scan << 16);
    ::PostMessageA(target, WM_KEYDOWN, virtualKey, down);
    ::PostMessageA(target, WM_KEYUP, virtualKey, down | static_cast<LPARAM>(0xC0000000u));
}

void SystemCommand(HWND window, WPARAM command) {
    ::PostMessageA(window, WM_SYSCOMMAND, command, 0);
}

/* ---- The simulated board's trace ---------------------------------------- */

std::string FreshTrace(const std::string& name) {
    const std::string path = ResultsFolder() + name + ".trace";
    ::DeleteFileA(path.c_str());
    return path;
}

std::vector<std::string> TraceLines(const std::string& path) {
    // A file that does not exist gives no lines rather than an error.
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int CountPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    int count = 0;
    // rfind with position 0 can match only at the start of the line, so it never searches further.
    for (const std::string& line : lines) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

/* ---- The help engine -------------------------------------------------------- */

namespace {

struct EngineSearch {
    DWORD programId;
    HelpEngine found;
};

BOOL CALLBACK FindHelpEngine(HWND hWnd, LPARAM lParam) {
    auto* search = reinterpret_cast<EngineSearch*>(lParam);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(hWnd, &processId);
    // Both processes are left out so that a ".HLP" in their own texts can't be taken for the
    // engine.
    if (processId == search->programId || processId == ::GetCurrentProcessId() ||
        !::IsWindowVisible(hWnd)) {
        return TRUE;
    }
    std::string text = Text(hWnd);
    // The line break keeps a match from forming across the end of one text and the start of the
    // next.
    for (HWND child : Children(hWnd)) text += "\n" + Text(child);
    if (text.find(".HLP") == std::string::npos) return TRUE;
    // Written only on a match, so a null window tells WaitForHelpEngine to poll again. FALSE then
    // stops the enumeration at this first match.
    search->found = {hWnd, text};
    return FALSE;
}

}  // namespace

HelpEngine WaitForHelpEngine(const Program& program, DWORD timeoutMs) {
    EngineSearch search{program.ProcessId(), {}};
    WaitFor(
        [&] {
            ::EnumWindows(&FindHelpEngine, reinterpret_cast<LPARAM>(&search));
            return search.found.window != nullptr;
        },
        timeoutMs);
    return search.found;
}

bool EndHelpEngine(const HelpEngine& engine) {
    DWORD processId = 0;
    ::GetWindowThreadProcessId(engine.window, &processId);
    // Opened before the window is asked to close, because afterwards the process may be gone and
    // its id no longer name it.
    HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId);
    if (ClassName(engine.window) == "#32770") {
        ::PostMessageA(engine.window, WM_COMMAND, IDNO, 0);
    } else {
        ::PostMessageA(engine.window, WM_CLOSE, 0, 0);
    }
    bool ended = true;
    if (process != nullptr) {
        // Only an engine that outlasts the time-out is terminated, and that is what makes the
        // result false.
        if (::WaitForSingleObject(process, kTimeoutMs) != WAIT_OBJECT_0) {
            ended = false;
            ::TerminateProcess(process, 0);
            ::WaitForSingleObject(process, kTimeoutMs);
        }
        ::CloseHandle(process);
    }
    return ended;
}

/* ---- Screenshots --------------------------------------------------------- */

namespace {

// The bitwise CRC-32 that PNG uses. Inverting at entry and exit lets an earlier result be passed
// as crc to carry on over more data.
std::uint32_t Crc32(const BYTE* data, std::size_t size, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0u minus the low bit is all ones or zero, so the polynomial is applied only when the bit
        // shifted out was 1.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(std::vector<BYTE>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<BYTE>(value >> shift));
}

void Chunk(std::vector<BYTE>& png, const char* type, const std::vector<BYTE>& data) {
    PutBigEndian(png, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so those two are joined here first.
    std::vector<BYTE> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    PutBigEndian(png, Crc32(body.data(), body.size()));
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<BYTE>& dib) {
    if (width <= 0 || height <= 0) return false;
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    // Rounds a row up to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) with the low
    // two bits cleared is 16.
    const std::size_t stride = (w * 3 + 3) & ~static_cast<std::size_t>(3);
    if (dib.size() < stride * h) return false;

    // Filter type 0 and red, green, blue for each row, top row first.
    std::vector<BYTE> raw;
    raw.reserve((w * 3 + 1) * h);
    for (std::size_t y = 0; y < h; ++y) {
        // The DIB starts with the bottom row, so output row 0 reads row h - 1.
        const BYTE* row = dib.data() + (h - 1 - y) * stride;
        raw.push_back(0);
        for (std::size_t x = 0; x < w; ++x) {
            raw.push_back(row[x * 3 + 2]);
            raw.push_back(row[x * 3 + 1]);
            raw.push_back(row[x * 3]);
        }
    }
    // A zlib stream of stored blocks, then the Adler-32 of the raw data.
    std::vector<BYTE> zlib = {0x78, 0x01};
    for (std::size_t at = 0; at < raw.size() || raw.empty();) {
        // A stored block's length field has 16 bits, hence the limit. A 100 by 300 picture has 301
        // * 300 = 90300 raw bytes and makes blocks of 65535 and 24765.
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + length == raw.size();
        // Bit 0 marks the final block and the type bits stay 0 for stored data. The length follows
        // low byte first, then its complement: 24765 is 0x60BD, written BD 60 42 9F.
        zlib.push_back(last ? 1 : 0);
        zlib.push_back(static_cast<BYTE>(length & 0xFF));
        zlib.push_back(static_cast<BYTE>(length >> 8));
        zlib.push_back(static_cast<BYTE>(~length & 0xFF));
        zlib.push_back(static_cast<BYTE>((~length >> 8) & 0xFF));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                    raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
        if (last) break;
    }
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (BYTE byte : raw) {
        // Reducing at every byte keeps both sums below 65521, so they fit the two 16-bit halves
        // joined below. Bytes 1 and 2 give a = 4 and b = 6, stored as 0x00060004.
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    PutBigEndian(zlib, (b << 16) | a);

    std::vector<BYTE> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<BYTE> header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, truecolour
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", zlib);
    Chunk(png, "IEND", {});

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // fclose comes first so that the file is closed even after a short write, and its result
    // counts because buffered data may fail only then.
    return std::fclose(file) == 0 && written;
}

// Copies from the screen and not from the window itself, so whatever covers the window appears in
// the picture.
std::string SaveScreenshot(HWND window, const std::string& fileName) {
    const RECT rect = ScreenRect(window);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return "";

    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool saved = false;
    std::string path =
        fileName.find(':') != std::string::npos ? fileName : ResultsFolder() + fileName;
    if (bitmap != nullptr) {
        // The old bitmap is put back later because one still selected into a DC must not be
        // deleted.
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
        ::GdiFlush();
        const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
        const auto* first = static_cast<const BYTE*>(bits);
        // The pixels belong to the bitmap, so they are copied before it is deleted, and after
        // GdiFlush so that the batched BitBlt has reached them.
        std::vector<BYTE> dib(first, first + stride * static_cast<std::size_t>(height));
        saved = WritePng(path, width, height, dib);
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
    }
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return saved ? path : "";
}

}  // namespace uidriver
