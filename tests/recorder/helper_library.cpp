/*
 * A library of the board maker's own that their TOLVANIO.dll needs (the
 * stand-in tolvanio_needy.dll imports it), found only through PATH.
 * Windows only.
 */
extern "C" __declspec(dllexport) int BoardMakerHelper() { return 42; }
