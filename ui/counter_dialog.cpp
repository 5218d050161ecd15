/*
 * The counter window's start-up, painting, connection control and
 * measurement tick.
 *
 * The readout's four fields share one large bold font of fixed pitch, made
 * at the window's DPI and made anew when the DPI changes (the window aware
 * of each monitor's, res/window-settings.xml): 24 points, or the largest
 * height below it at which each field's widest value lies whole inside the
 * field, whatever face the system gives for the name asked. On a Windows
 * without the Japanese supplemental fonts the substitute may be wider than
 * the fields were drawn for, and an edit control scrolls what does not fit
 * out of sight: the tenths digit would be gone.
 *
 * Statuses of the device library that nothing depends on are not looked
 * at: a board that fails to initialise counts as connected, one that fails
 * to close as closed, and a tick shows whatever the cycle made of a failing
 * board. Only a board that cannot be opened at all is reported.
 */
#include "ui/counter_dialog.h"

#include <cstring>
#include <string>
#include <utility>

#include "measure/cycle.h"
#include "measure/readout.h"
#include "ui/version_dialog.h"

namespace {

// The readout's size when it fits, in tenths of a point.
constexpr LONG kReadoutTenths = 240;
// A font is not made smaller than this share of that height: a field
// narrower than that shows its digits cut rather than unreadable.
constexpr LONG kSmallestShare = 3;

// The widest value each field shows: the frequency's layout with every
// digit an 8, the duty at its largest.
struct WidestTexts {
    std::string mega, kilo, units, duty;
};
const WidestTexts& Widest() {
    static const WidestTexts widest = [] {
        const std::string frequency =
            measure::FormatOneDecimal(8888888.8, measure::kFrequencyWidth);
        return WidestTexts{measure::MegaText(frequency), measure::KiloText(frequency),
                           measure::UnitsText(frequency),
                           measure::FormatOneDecimal(100.0, measure::kDutyWidth)};
    }();
    return widest;
}

}  // namespace

BEGIN_MESSAGE_MAP(CCounterDialog, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_CONNECT, OnConnect)
ON_WM_DESTROY()
ON_WM_TIMER()
ON_WM_ENDSESSION()
ON_MESSAGE(WM_DPICHANGED, OnDpiChanged)
END_MESSAGE_MAP()

CCounterDialog::CCounterDialog(CWnd* pParent)
    : CDialog(IDD_COUNTER, pParent), m_hIcon(AfxGetApp()->LoadIcon(IDR_MAINICON)) {}

// The members go in reverse order: the edit wrappers, then the readout font.
CCounterDialog::~CCounterDialog() = default;

void CCounterDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DUTY, m_editDuty);
    DDX_Control(pDX, IDC_UNITS, m_editUnits);
    DDX_Control(pDX, IDC_KILO, m_editKilo);
    DDX_Control(pDX, IDC_MEGA, m_editMega);
}

BOOL CCounterDialog::OnInitDialog() {
    CDialog::OnInitDialog();

    if (CMenu* systemMenu = GetSystemMenu(FALSE)) {
        CString text;
        text.LoadString(IDS_VERSION_MENU);
        if (!text.IsEmpty()) {
            systemMenu->AppendMenu(MF_SEPARATOR);
            systemMenu->AppendMenu(MF_STRING, IDM_VERSIONBOX, text);
        }
    }

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    m_hDevice = 0;

    MakeReadoutFont(GetDpi());

    m_editMega.SetWindowText("");
    m_editKilo.SetWindowText("");
    m_editUnits.SetWindowText("0");
    m_editDuty.SetWindowText("");

    // The platform then gives the focus to the first tab stop: the exit
    // button.
    return TRUE;
}

void CCounterDialog::MakeReadoutFont(UINT dpi) {
    // The dialog's own font with a larger size, bold and the fixed-pitch
    // face, so that the digits line up from tick to tick.
    LOGFONTA logFont{};
    if (CFont* dialogFont = GetFont()) dialogFont->GetLogFont(&logFont);
    logFont.lfWeight = FW_BOLD;
    static constexpr char kReadoutFace[] = "MS ゴシック";
    static_assert(sizeof kReadoutFace <= LF_FACESIZE, "the face name fits with its zero");
    std::memcpy(logFont.lfFaceName, kReadoutFace, sizeof kReadoutFace);

    const LONG largest = winframe::PointHeightToLogical(static_cast<int>(dpi), kReadoutTenths);
    const LONG smallest = largest / kSmallestShare;
    CEdit* const fields[] = {&m_editMega, &m_editKilo, &m_editUnits, &m_editDuty};
    // One pixel smaller at a time: a font is made a handful of times at a
    // start or a DPI change, and the fields tell whether it fits only once
    // it is theirs (the edit control's margins follow its font).
    for (LONG height = largest; height <= smallest; ++height) {
        logFont.lfHeight = height;
        if (!m_font.CreateFontIndirect(&logFont)) return;
        for (CEdit* field : fields) field->SetFont(&m_font, FALSE);
        if (ReadoutFits()) break;
    }
    for (CEdit* field : fields) field->SetFont(&m_font, TRUE);
}

bool CCounterDialog::ReadoutFits() {
    CClientDC dc(this);
    CFont* const before = dc.SelectObject(&m_font);
    TEXTMETRICW metrics{};
    dc.GetTextMetrics(&metrics);
    bool fits = true;
    const WidestTexts& widest = Widest();
    const std::pair<CEdit*, const std::string*> fields[] = {{&m_editMega, &widest.mega},
                                                            {&m_editKilo, &widest.kilo},
                                                            {&m_editUnits, &widest.units},
                                                            {&m_editDuty, &widest.duty}};
    for (const auto& [field, text] : fields) {
        RECT room{};
        field->GetRect(&room);
        const SIZE needed = dc.GetTextExtent(text->c_str());
        fits = fits && needed.cx <= room.right - room.left &&
               metrics.tmHeight <= room.bottom - room.top;
    }
    dc.SelectObject(before);
    return fits;
}

// "WM_DPICHANGED message",
// https://learn.microsoft.com/windows/win32/hidpi/wm-dpichanged: the new
// DPI in wParam, the rectangle Windows suggests for it in lParam, which the
// window should take. On Windows the dialog manager's own handling comes
// first: for a dialog aware of each monitor's DPI it lays the controls out
// anew, scales the dialog's font and gives it to every control ("In
// response to a DPI change, the dialog manager will re-layout each control,
// update the font on each control, resize the dialog, and update the
// dialog's own font": DIALOG_DPI_CHANGE_BEHAVIORS,
// https://learn.microsoft.com/windows/win32/api/winuser/ne-winuser-dialog_dpi_change_behaviors),
// the readout fields included, which then get their own font back, made
// for the new DPI and fitted to the fields as now laid out. Wine 8 has no
// such handling.
LRESULT CCounterDialog::OnDpiChanged(WPARAM wParam, LPARAM lParam) {
    Default();
    if (const auto* suggested = reinterpret_cast<const RECT*>(lParam)) {
        SetWindowPos(nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    MakeReadoutFont(HIWORD(wParam));
    return 0;
}

void CCounterDialog::OnSysCommand(UINT nID, LPARAM /*lParam*/) {
    // The platform uses the low four bits of a system command itself.
    if ((nID & 0xFFF0) == IDM_VERSIONBOX) {
        CVersionDialog dlgAbout;
        dlgAbout.DoModal();
    } else {
        Default();
    }
}

void CCounterDialog::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        // A query of the system with no window or text of ours: the one
        // direct call here, as the framework's own painting code makes it.
        const int cxIcon = ::GetSystemMetrics(SM_CXICON);
        const int cyIcon = ::GetSystemMetrics(SM_CYICON);
        RECT rect;
        GetClientRect(&rect);
        const POINT origin =
            winframe::IconOrigin(static_cast<int>(rect.right - rect.left),
                                 static_cast<int>(rect.bottom - rect.top), cxIcon, cyIcon);
        dc.DrawIcon(origin.x, origin.y, m_hIcon);
    } else {
        Default();
    }
}

HCURSOR CCounterDialog::OnQueryDragIcon() { return m_hIcon; }

void CCounterDialog::OnConnect() {
    CWnd* button = GetDlgItem(IDC_CONNECT);
    if (m_hDevice == 0) {
        m_hDevice = Tolvan_Open(0);
        if (m_hDevice != 0) {
            Tolvan_Initialize(m_hDevice);
            if (button != nullptr) button->SetWindowText("切断");
            SetTimer(ID_MEASURE_TIMER, kMeasurePeriodMs, nullptr);
        } else {
            AfxMessageBox("デバイスがオープンできませんでした。", MB_OK, 0);
        }
    } else {
        Tolvan_Close(m_hDevice);
        m_hDevice = 0;
        if (button != nullptr) button->SetWindowText("接続");
        KillTimer(ID_MEASURE_TIMER);
    }
}

void CCounterDialog::OnDestroy() {
    CDialog::OnDestroy();
    // Nothing reads the handle or the button once the window is gone, so
    // neither is reset.
    if (m_hDevice != 0) {
        Tolvan_Close(m_hDevice);
        KillTimer(ID_MEASURE_TIMER);
    }
}

// When the session ends the system may end the process as soon as this
// message has been answered, destroying no window ("WM_ENDSESSION
// message", https://learn.microsoft.com/windows/win32/shutdown/wm-endsession),
// so the board is closed here and the ticks stop; the window, should it
// still be destroyed, then has nothing left to close.
void CCounterDialog::OnEndSession(BOOL bEnding) {
    if (!bEnding || m_hDevice == 0) return;
    KillTimer(ID_MEASURE_TIMER);
    Tolvan_Close(m_hDevice);
    m_hDevice = 0;
}

// Every timer message counts as a tick while connected, whatever its id.
void CCounterDialog::OnTimer(UINT /*nIDEvent*/) {
    if (m_hDevice == 0) return;
    const measure::Reading reading = measure::RunMeasurementCycle(m_hDevice);
    m_editMega.SetWindowText(reading.megaText.c_str());
    m_editKilo.SetWindowText(reading.kiloText.c_str());
    m_editUnits.SetWindowText(reading.unitsText.c_str());
    m_editDuty.SetWindowText(reading.dutyText.c_str());
    if (CWnd* indicator = GetDlgItem(IDC_OUT_OF_RANGE)) {
        indicator->SendMessage(BM_SETCHECK, reading.outOfRange ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    Default();
}
