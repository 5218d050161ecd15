/*
 * What makes the echo stand-in need the board maker's helper library: a
 * value taken from it when the library starts, so that the loader must
 * find the helper before the library can run. Windows only.
 */
extern "C" __declspec(dllimport) int BoardMakerHelper();

namespace {

const int g_helped = BoardMakerHelper();

}  // namespace

extern "C" int NeedyHelped() { return g_helped; }
