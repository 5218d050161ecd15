/*
 * The counter window: the connect and exit buttons, the three readout
 * fields of the frequency (MHz digit, kHz digits, Hz digits with a tenth),
 * the duty-ratio field and the out-of-range indicator. While a board is
 * connected a window timer runs one measurement cycle every 500 ms and
 * writes its reading into the fields.
 */
#ifndef OSTREVAN_UI_COUNTER_DIALOG_H
#define OSTREVAN_UI_COUNTER_DIALOG_H

#include "device/tolvanio.h"
#include "res/resource.h"
#include "winframe/winframe.h"

/* The measurement timer of the counter window. */
constexpr UINT_PTR ID_MEASURE_TIMER = 1;
constexpr UINT kMeasurePeriodMs = 500;

class CCounterDialog : public CDialog {
public:
    explicit CCounterDialog(CWnd* pParent = nullptr);
    ~CCounterDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

public:
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnConnect();
    void OnDestroy();
    void OnTimer(UINT nIDEvent);
    /* The session ends (logoff, shutdown): the system may end the process
     * as soon as this returns, so the board is closed here. */
    void OnEndSession(BOOL bEnding);
    /* The window's DPI changed: it takes the place Windows suggests and
     * makes its readout font anew. */
    LRESULT OnDpiChanged(WPARAM wParam, LPARAM lParam);

private:
    /* Makes the readout font for `dpi` and gives it to the four fields. */
    void MakeReadoutFont(UINT dpi);
    /* Whether each field's widest value lies whole in it in the font. */
    bool ReadoutFits();

    /* The large font of the four readout fields; none until the window's
     * initialisation makes it. */
    CFont m_font;
    /* The open board; 0 while disconnected. */
    DeviceHandle m_hDevice = 0;
    CEdit m_editDuty;
    CEdit m_editUnits;
    CEdit m_editKilo;
    CEdit m_editMega;
    /* A shared icon of the program's resources: never destroyed. */
    HICON m_hIcon;

    DECLARE_MESSAGE_MAP()
};

#endif
