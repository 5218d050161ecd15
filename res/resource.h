/*
 * Resource ids of the program, shared by the resource script and the code.
 * Plain #defines, since the resource compiler reads this file too.
 */
#ifndef OSTREVAN_RES_RESOURCE_H
#define OSTREVAN_RES_RESOURCE_H

#define IDD_VERSION 100
#define IDS_VERSION_MENU 101
#define IDD_COUNTER 102
#define IDR_MAINICON 128

#define IDC_CONNECT 1000
#define IDC_MEGA 1001
#define IDC_KILO 1002
#define IDC_UNITS 1003
#define IDC_DUTY 1004
#define IDC_OUT_OF_RANGE 1005

/* The version box's system-menu command: low four bits clear, below the
 * platform's own system commands. */
#define IDM_VERSIONBOX 0x0010

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#endif
