/*
 * Runs a dialog modally inside a test and works it from within its own
 * message loop: a thread timer takes the script's steps one by one, each
 * step polled until it reports done (so a step can wait for a window to
 * appear). Steps must post, not send, anything that opens a modal loop.
 * When a step times out the test fails and every open box of the thread is
 * cancelled, so that a broken window cannot hang the run.
 */
#ifndef OSTREVAN_TESTS_WINFRAME_MODAL_SCRIPT_H
#define OSTREVAN_TESTS_WINFRAME_MODAL_SCRIPT_H

#include <functional>
#include <string>
#include <vector>

#include "winframe/winframe.h"

namespace winframetest {

class ModalScript {
public:
    /* Adds a step; it is called until it returns true. */
    ModalScript& Then(std::string what, std::function<bool()> step);
    /* Adds a step that runs once. */
    ModalScript& Do(std::string what, const std::function<void()>& step);
    /* Runs the dialog until the last step is done and the dialog has ended
     * (the script ends it with the cancel command if it is still open). */
    INT_PTR Run(CDialog& dialog);

private:
    static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD);
    void Tick();

    struct Step {
        std::string what;
        std::function<bool()> step;
    };
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    DWORD m_stepStart = 0;
    bool m_busy = false;
    bool m_cancelSent = false;
    CDialog* m_dialog = nullptr;
};

/* Cancels every visible box of this thread, innermost first. */
void CancelAllBoxes();

}  // namespace winframetest

#endif
