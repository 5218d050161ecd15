/*
 * The window layer's string, loaded from the string table of the program's
 * resources.
 */
#include "winframe/text.h"

#include "winframe/application.h"

BOOL CString::LoadString(UINT nID) {
    char buffer[1024];
    const int length = ::LoadStringA(AfxGetResourceHandle(), nID, buffer, sizeof buffer);
    m_text.assign(buffer, static_cast<std::string::size_type>(length > 0 ? length : 0));
    return length > 0 ? TRUE : FALSE;
}
