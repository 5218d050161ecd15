# The environment every Wine process of the project runs in, sourced by the
# scripts beside it (which set `here` to this folder first): the project's
# own 32-bit prefix unless WINEPREFIX names another, Wine's debug output off
# unless WINEDEBUG asks for it, and the Japanese locale, which gives Wine
# code page 932, the program's own (LC_ALL or LC_CTYPE would override it).
: "${WINEPREFIX:=$(cd "$here/../.." && pwd)/build/wineprefix}"
export WINEPREFIX WINEARCH=win32
: "${WINEDEBUG:=-all}"
export WINEDEBUG
export LANG=ja_JP.UTF-8
unset LC_ALL LC_CTYPE LC_MESSAGES
