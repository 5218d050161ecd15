/*
 * The trace file's writer thread.
 */
#include "recorder/trace_writer.h"

#include <atomic>

#include "platform/win32.h"
#include "recorder/messages.h"
#include "recorder/pending_calls.h"
#include "recorder/write_ledger.h"

namespace recorder {
namespace {

constexpr DWORD kWriteEveryMs = 50;
// Should the file stop taking lines: some seconds of the counter's busiest
// calls on the simulated board (its polling makes some 75,000 a second),
// and far longer on a real board, whose calls cross the cable.
constexpr std::size_t kPendingCeilingCalls = (16u << 20) / sizeof(CallRecord);

std::string PathText(const std::wstring& path) { return QuotedPath(path); }

}  // namespace

struct TraceWriter::State {
    // Held by the writer while it writes the file.
    CRITICAL_SECTION fileLock;
    HANDLE file = INVALID_HANDLE_VALUE;
    std::wstring path;
    WriteLedger ledger;
    PendingBatch batch;  // the calls being written, their memory kept
    std::string lines;   // their text
    std::string out;     // what goes to the file
    bool flushSaid = false;

    // Under the line lock.
    PendingCalls pending{kPendingCeilingCalls};
    bool tracing = false;
    HANDLE nextFile = INVALID_HANDLE_VALUE;  // the file of the last open, to be taken up
    std::wstring nextPath;
    std::uint64_t requested = 0;
    std::uint64_t completed = 0;
    bool stallSaid = false;

    HANDLE wake = nullptr;
    std::atomic<bool> threadStarted{false};
    std::atomic<bool> writing{false};
    // The last wait for the writer ran out: the target may take nothing more.
    std::atomic<bool> stalled{false};
    std::atomic<bool> flushing{false};
    // Set by the call that woke the writer, cleared when it takes the
    // buffer: while the writer writes and flushes, calls leave it be, so
    // that a call costs a flag, not a system call.
    std::atomic<bool> woken{false};
};

TraceWriter::TraceWriter(unsigned long processId, Say say)
    : processId_(processId), say_(std::move(say)), s_(new State) {
    InitializeCriticalSection(&lineLock_);
    InitializeConditionVariable(&written_);
    InitializeCriticalSection(&s_->fileLock);
    s_->wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

text::Outcome<> TraceWriter::Use(const std::wstring& path) {
    EnterCriticalSection(&lineLock_);
    const bool same = s_->nextFile != INVALID_HANDLE_VALUE
                          ? s_->nextPath == path
                          : s_->file != INVALID_HANDLE_VALUE && s_->path == path;
    LeaveCriticalSection(&lineLock_);
    if (same) return {};
    // Write access, so that the file can be flushed (FlushFileBuffers,
    // learn.microsoft.com/windows/win32/api/fileapi/nf-fileapi-flushfilebuffers);
    // the writer appends at the end under its lock (platform/win32.h).
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PIPE_BUSY &&
        WaitNamedPipeW(path.c_str(), 1000))
        file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return platform::SystemFailure(GetLastError());
    EnterCriticalSection(&lineLock_);
    if (s_->nextFile != INVALID_HANDLE_VALUE) CloseHandle(s_->nextFile);
    s_->nextFile = file;
    s_->nextPath = path;
    s_->tracing = true;
    s_->stallSaid = false;
    LeaveCriticalSection(&lineLock_);
    StartThread();
    return {};
}

void TraceWriter::SetFlushing(bool on) { s_->flushing.store(on, std::memory_order_relaxed); }

void TraceWriter::AddNote(std::string_view note) {
    EnterCriticalSection(&lineLock_);
    if (s_->tracing) s_->pending.AddNote(note);
    LeaveCriticalSection(&lineLock_);
}

void TraceWriter::AddCall(const CallRecord& call) {
    EnterCriticalSection(&lineLock_);
    const bool tracing = s_->tracing;
    if (tracing) s_->pending.AddCall(call);
    LeaveCriticalSection(&lineLock_);
    if (tracing && s_->flushing.load(std::memory_order_relaxed) && s_->threadStarted &&
        !s_->woken.exchange(true, std::memory_order_acq_rel))
        SetEvent(s_->wake);
}

void TraceWriter::WriteBatch() {
    EnterCriticalSection(&lineLock_);
    const std::uint64_t ticket = s_->requested;
    const HANDLE next = s_->nextFile;
    // The path changes under both locks, so that either may read it.
    EnterCriticalSection(&s_->fileLock);
    if (next != INVALID_HANDLE_VALUE) s_->path = s_->nextPath;
    LeaveCriticalSection(&s_->fileLock);
    s_->nextFile = INVALID_HANDLE_VALUE;
    s_->woken.store(false, std::memory_order_release);
    s_->pending.TakeInto(s_->batch);
    LeaveCriticalSection(&lineLock_);

    EnterCriticalSection(&s_->fileLock);
    if (next != INVALID_HANDLE_VALUE) {
        if (s_->file != INVALID_HANDLE_VALUE) CloseHandle(s_->file);
        s_->file = next;
        s_->ledger = WriteLedger();
        s_->flushSaid = false;
    }
    s_->lines.clear();
    s_->batch.AppendText(s_->lines, processId_);
    if (s_->file != INVALID_HANDLE_VALUE && (!s_->lines.empty() || s_->ledger.HoleOpen())) {
        s_->ledger.Compose(s_->out, s_->lines, processId_);
        std::size_t written = 0;
        s_->writing.store(true);
        const text::Outcome<> appended = platform::AppendToFile(s_->file, s_->out, written);
        s_->writing.store(false);
        if (s_->ledger.Settle(s_->out, written, appended.Why()))
            say_("cannot write to the trace file " + PathText(s_->path) + ": " + appended.Why() +
                 "; the lines it did not take are counted in the trace where they are missing");
        // A pipe's flush waits for its reader; only a disk file has a disk
        // to reach.
        if (appended && s_->flushing.load(std::memory_order_relaxed) &&
            GetFileType(s_->file) == FILE_TYPE_DISK && !FlushFileBuffers(s_->file) &&
            !s_->flushSaid) {
            s_->flushSaid = true;
            say_("cannot flush the trace file " + PathText(s_->path) +
                 " to the disk: " + platform::SystemFailure(GetLastError()).why +
                 "; its lines may be lost if the system stops");
        }
    }
    LeaveCriticalSection(&s_->fileLock);

    EnterCriticalSection(&lineLock_);
    if (ticket > s_->completed) s_->completed = ticket;
    LeaveCriticalSection(&lineLock_);
    WakeAllConditionVariable(&written_);
}

DWORD WINAPI TraceWriter::Run(void* self) {
    auto* writer = static_cast<TraceWriter*>(self);
    for (;;) {
        WaitForSingleObject(writer->s_->wake, kWriteEveryMs);
        writer->WriteBatch();
    }
}

void TraceWriter::StartThread() {
    if (s_->threadStarted || s_->wake == nullptr) return;
    // The thread runs this library's code until the process ends, so the
    // library must never be unloaded under it.
    HMODULE pinned = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                            reinterpret_cast<LPCWSTR>(&TraceWriter::Run), &pinned))
        return;  // then the opens, the closes and the end of the process write
    if (const HANDLE thread = CreateThread(nullptr, 0, Run, this, 0, nullptr)) {
        CloseHandle(thread);
        s_->threadStarted = true;
    }
}

bool TraceWriter::WriteNow(DWORD waitMs) {
    if (!s_->threadStarted) {
        WriteBatch();
        return true;
    }
    EnterCriticalSection(&lineLock_);
    const std::uint64_t ticket = ++s_->requested;
    SetEvent(s_->wake);
    const ULONGLONG deadline = GetTickCount64() + waitMs;
    while (s_->completed < ticket) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) break;
        SleepConditionVariableCS(&written_, &lineLock_, static_cast<DWORD>(deadline - now));
    }
    const bool done = s_->completed >= ticket;
    s_->stalled.store(!done);
    const bool sayStall = !done && !s_->stallSaid;
    if (sayStall) s_->stallSaid = true;
    const std::wstring path = s_->nextFile != INVALID_HANDLE_VALUE ? s_->nextPath : s_->path;
    LeaveCriticalSection(&lineLock_);
    if (sayStall)
        say_("the trace file " + PathText(path) + " took no data for " + std::to_string(waitMs) +
             " ms; the program goes on without waiting for it, and the lines still to be written "
             "are lost if the program ends first");
    return done;
}

void TraceWriter::AtProcessEnd() {
    // The other threads are gone, perhaps in the middle of a write or of
    // adding a line; then their lock is never freed, or the write may never
    // end, and what is left stays unwritten. So too when the target took
    // nothing the last time it was waited for: a write now might never end.
    if (s_->writing.load() || s_->stalled.load()) return;
    if (!TryEnterCriticalSection(&s_->fileLock)) return;
    LeaveCriticalSection(&s_->fileLock);
    if (!TryEnterCriticalSection(&lineLock_)) return;
    LeaveCriticalSection(&lineLock_);
    WriteBatch();
}

}  // namespace recorder
