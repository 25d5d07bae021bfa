// Unit Teksturowanie: reading texture images for OpenGL.
#pragma once

#include <cstdint>

#include "platform/SysUtils.h"

// Reads a BMP file, or a JPEG file when the name ends in ".jpg", ".jpe" or ".jpeg" (exactly so,
// in lower case), into a new buffer of *Szerokosc x *Wysokosc pixels whose bytes are red, green,
// blue and 255, the image's top row first: GL_RGBA / GL_UNSIGNED_BYTE data. The caller owns the
// buffer and releases it with delete[]. A file that cannot be read is reported in a message box
// ("Brak pliku tekstury " and the name, whatever the reason), with the reason as one line on
// stderr before it, and gives null; *Szerokosc and *Wysokosc are then left as they were.
std::uint32_t* WczytajTeksture(AnsiString NazwaPliku, int* Szerokosc, int* Wysokosc);
