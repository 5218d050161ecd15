/*
 * Whether a Windows path names a file without reference to a current
 * folder or drive: from a drive's root (C:\...) or a network share
 * (\\server\share\..., and the \\?\ and \\.\ forms, whole by definition).
 * A name alone, a path from the current folder, one from the current
 * drive's root (\dir\file.dll) and one from a drive's current folder
 * (C:file.dll) are not. Both separators count, as they do on Windows.
 * Plain C++, so that the call recorder's rules built on it are tested on
 * both builds; the loader of libraries (library_search.h) takes PATH's
 * folders by it.
 */
#ifndef OSTREVAN_PLATFORM_WHOLE_PATH_H
#define OSTREVAN_PLATFORM_WHOLE_PATH_H

#include <string_view>

namespace platform {

constexpr bool IsPathSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

/* A drive's root alone ("C:\") counts as whole when `root` is kAllowed: a
 * folder may be one, a file may not. */
enum class DriveRoot { kRefused, kAllowed };

constexpr bool IsWholePath(std::wstring_view path, DriveRoot root = DriveRoot::kRefused) {
    const auto isDriveLetter = [](wchar_t c) {
        return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
    };
    const std::size_t shortest = root == DriveRoot::kAllowed ? 3 : 4;
    if (path.size() >= shortest && isDriveLetter(path[0]) && path[1] == L':' &&
        IsPathSeparator(path[2]))
        return true;
    // A server name must follow the two separators.
    return path.size() >= 3 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]) &&
           !IsPathSeparator(path[2]);
}

}  // namespace platform

#endif
