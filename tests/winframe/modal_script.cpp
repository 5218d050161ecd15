/*
 * The in-process script runner of the window tests: the window layer's own
 * and the program's windows' (tests/ui/).
 */
#include "tests/winframe/modal_script.h"

#include <gtest/gtest.h>

namespace winframetest {
namespace {

constexpr DWORD kStepTimeoutMs = 15000;
// The timer callback gets no pointer of its own, so it finds the running script here; only one can
// run at a time.
ModalScript* g_running = nullptr;

BOOL CALLBACK CancelBox(HWND hWnd, LPARAM) {
    char className[16] = {};
    ::GetClassNameA(hWnd, className, sizeof className);
    // A dialog disabled by a modal box over it is passed over, so the cancel goes to the box on
    // top.
    if (std::string(className) == "#32770" && ::IsWindowVisible(hWnd) && ::IsWindowEnabled(hWnd)) {
        ::PostMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
    }
    return TRUE;
}

}  // namespace

ModalScript& ModalScript::Then(std::string what, std::function<bool()> step) {
    m_steps.push_back({std::move(what), std::move(step)});
    return *this;
}

ModalScript& ModalScript::Do(std::string what, const std::function<void()>& step) {
    return Then(std::move(what), [step] {
        step();
        return true;
    });
}

INT_PTR ModalScript::Run(CDialog& dialog) {
    m_dialog = &dialog;
    m_next = 0;
    m_cancelSent = false;
    m_stepStart = ::GetTickCount();
    g_running = this;
    // With no window the timer belongs to the thread, so a nested box's message loop dispatches
    // the ticks too.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 15, &ModalScript::OnTick);
    const INT_PTR result = dialog.DoModal();
    ::KillTimer(nullptr, timer);
    g_running = nullptr;
    EXPECT_EQ(m_next, m_steps.size()) << "the dialog ended before the script did";
    return result;
}

void CALLBACK ModalScript::OnTick(HWND, UINT, UINT_PTR, DWORD) {
    if (g_running != nullptr) g_running->Tick();
}

void ModalScript::Tick() {
    // A step that pumps messages lets the timer fire again; without this check the same step would
    // be entered twice.
    if (m_busy) return;
    m_busy = true;
    if (m_next < m_steps.size()) {
        if (m_steps[m_next].step()) {
            ++m_next;
            m_stepStart = ::GetTickCount();
        } else if (::GetTickCount() - m_stepStart > kStepTimeoutMs) {
            ADD_FAILURE() << "step timed out: " << m_steps[m_next].what;
            // Skipping the remaining steps keeps the count check in Run from failing as well, and
            // sends the next tick to the cancel branch below.
            m_next = m_steps.size();
            CancelAllBoxes();
        }
    } else if (!m_cancelSent && m_dialog->m_hWnd != nullptr) {
        m_cancelSent = true;
        ::PostMessageA(m_dialog->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    }
    m_busy = false;
}

void CancelAllBoxes() { ::EnumThreadWindows(::GetCurrentThreadId(), &CancelBox, 0); }

}  // namespace winframetest
