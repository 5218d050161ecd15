/*
 * The window layer's message maps: a class's map is a static table of
 * entries, each binding a message (or, for WM_COMMAND, a notification code
 * and a control id) to a handler, and a command target finds its handler by
 * walking its map and its bases' maps.
 *
 * The handler is reached through a small function made per entry by a
 * template, so that every handler keeps its own signature and no member
 * pointer is ever cast.
 */
#ifndef OSTREVAN_WINFRAME_MESSAGE_MAP_H
#define OSTREVAN_WINFRAME_MESSAGE_MAP_H

#include <windows.h>

class CCmdTarget;

using AFX_DISPATCH = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;             // WM_ message; WM_COMMAND for commands and notifications
    UINT nCode;                // notification code for WM_COMMAND, else 0
    UINT nID;                  // command or control id for WM_COMMAND, else 0
    AFX_DISPATCH pfnDispatch;  // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

namespace winframe {

template <class T, auto F>
LRESULT CallVoid(CCmdTarget* target, WPARAM, LPARAM) {
    (static_cast<T*>(target)->*F)();
    return 0;
}
template <class T, auto F>
LRESULT CallTimer(CCmdTarget* target, WPARAM wParam, LPARAM) {
    (static_cast<T*>(target)->*F)(static_cast<UINT>(wParam));
    return 0;
}
template <class T, auto F>
LRESULT CallSysCommand(CCmdTarget* target, WPARAM wParam, LPARAM lParam) {
    (static_cast<T*>(target)->*F)(static_cast<UINT>(wParam), lParam);
    return 0;
}
template <class T, auto F>
LRESULT CallEndSession(CCmdTarget* target, WPARAM wParam, LPARAM) {
    (static_cast<T*>(target)->*F)(wParam != 0 ? TRUE : FALSE);
    return 0;
}
template <class T, auto F>
LRESULT CallMessage(CCmdTarget* target, WPARAM wParam, LPARAM lParam) {
    return (static_cast<T*>(target)->*F)(wParam, lParam);
}
template <class T, auto F>
LRESULT CallQueryDragIcon(CCmdTarget* target, WPARAM, LPARAM) {
    return reinterpret_cast<LRESULT>((static_cast<T*>(target)->*F)());
}

}  // namespace winframe

#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
        using ThisClass [[maybe_unused]] = theClass;                                  \
        using TheBaseClass = baseClass;                                               \
        static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                      \
    { 0, 0, 0, nullptr }                                                       \
    }                                                                          \
    ;                                                                          \
    static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries}; \
    return &map;                                                               \
    }

#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, 0, (id), &winframe::CallVoid<ThisClass, &ThisClass::memberFxn>},
#define ON_BN_CLICKED(id, memberFxn) \
    {WM_COMMAND, BN_CLICKED, (id), &winframe::CallVoid<ThisClass, &ThisClass::memberFxn>},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, &winframe::CallVoid<ThisClass, &ThisClass::OnPaint>},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, &winframe::CallVoid<ThisClass, &ThisClass::OnDestroy>},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, &winframe::CallTimer<ThisClass, &ThisClass::OnTimer>},
#define ON_WM_SYSCOMMAND() \
    {WM_SYSCOMMAND, 0, 0, &winframe::CallSysCommand<ThisClass, &ThisClass::OnSysCommand>},
#define ON_WM_ENDSESSION() \
    {WM_ENDSESSION, 0, 0, &winframe::CallEndSession<ThisClass, &ThisClass::OnEndSession>},
/* Any message, to a handler that takes its parameters as they come and
 * returns its result: LRESULT OnName(WPARAM, LPARAM). */
#define ON_MESSAGE(message, memberFxn) \
    {(message), 0, 0, &winframe::CallMessage<ThisClass, &ThisClass::memberFxn>},
#define ON_WM_QUERYDRAGICON() \
    {WM_QUERYDRAGICON, 0, 0, &winframe::CallQueryDragIcon<ThisClass, &ThisClass::OnQueryDragIcon>},

/* Every object that handles messages or commands through a map. */
class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    /* Looks the command up in this object's message map chain and runs its
     * handler; TRUE when one was found. */
    virtual BOOL OnCmdMsg(UINT nID, UINT nCode);

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

protected:
    /* Finds the entry for a message, or for WM_COMMAND a code and an id. */
    const AFX_MSGMAP_ENTRY* FindEntry(UINT nMessage, UINT nCode, UINT nID) const;
};

#endif
