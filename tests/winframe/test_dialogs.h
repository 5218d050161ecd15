/*
 * Ids of the window layer tests' own dialog templates (test_dialogs.rc),
 * shared by the resource script and the tests. Plain #defines, since the
 * resource compiler reads this file too. They lie apart from the program's
 * ids, whose resources the same executable links.
 */
#ifndef OSTREVAN_TESTS_WINFRAME_TEST_DIALOGS_H
#define OSTREVAN_TESTS_WINFRAME_TEST_DIALOGS_H

/* The same dialog twice, as a plain and as an extended template. */
#define IDD_TEST_PLAIN 900
#define IDD_TEST_EXTENDED 901
/* A larger dialog, the owner of those: a dialog placed over it lies
 * elsewhere than where its template alone would put it. */
#define IDD_TEST_OUTER 902
/* A template id the executable has no template for. */
#define IDD_TEST_MISSING 999

#define IDC_TEST_PRESS 1100
/* A command with no control: from a menu or an accelerator. */
#define ID_TEST_COMMAND 0x2000
/* Opens the inner dialog from the outer one's own message loop. */
#define ID_TEST_OPEN_INNER 0x2001

#endif
