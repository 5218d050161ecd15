/*
 * Natively the C library's errno is the failure's cause.
 */
#include "platform/file_write.h"

namespace platform {

void BeginFileWrite() {}

int FileWriteFailureCause(int error) { return error; }

}  // namespace platform
