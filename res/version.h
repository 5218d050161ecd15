/*
 * The program's version, in this one place: the version record of
 * ostrevan.rc is made from it, and CMake reads it as the project's version,
 * which names the Windows package. Plain #defines, so that both the
 * resource compiler and CMake's reading of this file understand it.
 */
#ifndef OSTREVAN_RES_VERSION_H
#define OSTREVAN_RES_VERSION_H

#define OSTREVAN_VERSION_MAJOR 1
#define OSTREVAN_VERSION_MINOR 0
#define OSTREVAN_VERSION_PATCH 0
#define OSTREVAN_VERSION_BUILD 1

#endif
