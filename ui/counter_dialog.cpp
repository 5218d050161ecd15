/*
 * The counter window's start-up, painting, connection control and
 * measurement tick.
 *
 * Statuses of the device library that nothing depends on are not looked
 * at: a board that fails to initialise counts as connected, one that fails
 * to close as closed, and a tick shows whatever the cycle made of a failing
 * board. Only a board that cannot be opened at all is reported.
 */
#include "ui/counter_dialog.h"

#include <cstring>

#include "measure/cycle.h"
#include "ui/version_dialog.h"

BEGIN_MESSAGE_MAP(CCounterDialog, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_CONNECT, OnConnect)
ON_WM_DESTROY()
ON_WM_TIMER()
ON_WM_ENDSESSION()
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

    // The readout font is the dialog's own with a larger size, bold and the
    // fixed-pitch face, so that the digits line up from tick to tick.
    LOGFONTA logFont{};
    if (CFont* dialogFont = GetFont()) dialogFont->GetLogFont(&logFont);
    logFont.lfHeight = 240;
    logFont.lfWeight = FW_BOLD;
    static constexpr char kReadoutFace[] = "MS ゴシック";
    static_assert(sizeof kReadoutFace <= LF_FACESIZE, "the face name fits with its zero");
    std::memcpy(logFont.lfFaceName, kReadoutFace, sizeof kReadoutFace);
    if (m_font.CreatePointFontIndirect(&logFont)) {
        m_editMega.SetFont(&m_font, TRUE);
        m_editKilo.SetFont(&m_font, TRUE);
        m_editUnits.SetFont(&m_font, TRUE);
        m_editDuty.SetFont(&m_font, TRUE);
    }

    m_editMega.SetWindowText("");
    m_editKilo.SetWindowText("");
    m_editUnits.SetWindowText("0");
    m_editDuty.SetWindowText("");

    // The platform then gives the focus to the first tab stop: the exit
    // button.
    return TRUE;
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
