# The environment every Wine process of the project runs in, sourced by the
# scripts beside it (which set `here` to this folder first): the project's
# own 32-bit prefix unless WINEPREFIX names another, Wine's debug output off
# unless WINEDEBUG asks for it, and the Japanese locale, which gives Wine
# code page 932, the program's own (LC_ALL or LC_CTYPE would override it).
# OSTREVAN_WINE_LANG names another Unix locale for a test of the program on
# a Windows of another language: Wine takes each process's ANSI code page
# from its LANG, so such a process shares the session with the others.
: "${WINEPREFIX:=$(cd "$here/../.." && pwd)/build/wineprefix}"
export WINEPREFIX WINEARCH=win32
: "${WINEDEBUG:=-all}"
export WINEDEBUG
LANG=${OSTREVAN_WINE_LANG:-ja_JP.UTF-8}
export LANG
unset LC_ALL LC_CTYPE LC_MESSAGES
