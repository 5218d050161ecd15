/*
 * The conversions between the ANSI code page and UTF-16, as the system's A
 * functions make them (platform/win32.h).
 */
#include "show/ansi_text.h"

#include "platform/win32.h"

namespace show {

std::wstring Wide(const std::string& text) { return platform::WideFrom(text, CP_ACP); }

std::string Narrow(const std::wstring& text) {
    return platform::NarrowTo(text, CP_ACP, platform::Unmappable::kBestFit);
}

}  // namespace show
