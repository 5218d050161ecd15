/*
 * What a failed write to a C stream really met. On Windows the C runtime
 * gives some failures as a stand-in value: a write that a full disk cuts
 * short succeeds with fewer bytes and no system error, and the runtime then
 * reports EINVAL, or whatever an earlier call left in the system's last
 * error ("File exists" once a file was opened for appending). The system's
 * last error, reset before the write, tells the cause. Natively errno is
 * already the cause.
 */
#ifndef OSTREVAN_PLATFORM_FILE_WRITE_H
#define OSTREVAN_PLATFORM_FILE_WRITE_H

namespace platform {

/* Called just before a write (and the flush or close that completes it),
 * so that what the system says after a failure is about it alone. */
void BeginFileWrite();
/* The cause of the write that has just failed with the C runtime's
 * `error`, as an errno value to be said to the user. Asked at once after
 * the failure. */
int FileWriteFailureCause(int error);

}  // namespace platform

#endif
