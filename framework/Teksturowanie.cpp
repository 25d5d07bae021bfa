#include "Teksturowanie.h"

#include <exception>
#include <new>

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Graphics.h"
#include "platform/Jpeg.h"
#include "platform/SysUtils.h"

// Kadrant.cpp: reports a call made while a view's constructor has not called Inicjuj yet.
void ZglosWywolaniePrzedInicjuj(const char* Co);

namespace {

// Why a texture could not be read, in a developer's words: the fault that the readers name, and
// for data of another kind how the name chose the reader.
AnsiString Przyczyna(std::exception_ptr Blad, bool Jpeg) {
    const char* Czytnik = Jpeg ? "JPEG" : "a bitmap";
    try {
        std::rethrow_exception(Blad);
    } catch (const EInvalidGraphic& E) {
        switch (E.Fault) {
            case TImageFault::Unreadable:
                return "the file is missing or cannot be read (" + E.Detail + ")";
            case TImageFault::NotThisFormat: {
                const AnsiString Dane =
                    E.Found.IsEmpty() ? AnsiString("data of no known image format") : E.Found + " data";
                if (Jpeg)
                    return "it holds " + Dane +
                           " where JPEG was expected: the name ends in .jpg, .jpe or .jpeg";
                return "it holds " + Dane +
                       " where a bitmap was expected: BMP is read, and JPEG only when the name ends in .jpg, "
                       ".jpe or .jpeg in lower case";
            }
            case TImageFault::Damaged:
                return AnsiString(Jpeg ? "the JPEG" : "the bitmap") + " is damaged: " + E.Detail;
            case TImageFault::TooLarge:
                return "it is too large (" + E.Detail + ")";
        }
        return E.Message;
    } catch (const Exception& E) {
        return AnsiString(Czytnik) + " could not be made of it: " + E.Message;
    } catch (const std::bad_alloc&) {
        return "it is too large (no memory for its pixels)";
    } catch (const std::exception& E) {
        return AnsiString(Czytnik) + " could not be made of it: " + AnsiString(E.what());
    } catch (...) {
        return AnsiString(Czytnik) + " could not be made of it";
    }
}

}  // namespace

std::uint32_t* WczytajTeksture(AnsiString NazwaPliku, int* Szerokosc, int* Wysokosc) {
    ZglosWywolaniePrzedInicjuj("WczytajTeksture called");
    // The image is drawn onto a 32-bit bitmap, whatever it was stored as, so that only one
    // pixel layout has to be copied out below. The format is set while the bitmap is empty.
    TBitmap* Bitmapa = new TBitmap();
    Bitmapa->PixelFormat = pf32bit;

    // The name alone decides the reader, and only in lower case: "a.JPG" is read as a bitmap
    // (and fails if it holds JPEG data).
    const AnsiString Rozszerzenie = ExtractFileExt(NazwaPliku);
    const bool Jpeg = Rozszerzenie == ".jpg" || Rozszerzenie == ".jpe" || Rozszerzenie == ".jpeg";

    TGraphic* Zrodlo;
    if (Jpeg)
        Zrodlo = new TJPEGImage();
    else
        Zrodlo = new TBitmap();

    try {
        Zrodlo->LoadFromFile(NazwaPliku);
        Bitmapa->Width = Zrodlo->Width;
        Bitmapa->Height = Zrodlo->Height;
        Bitmapa->GetCanvas()->Draw(0, 0, Zrodlo);
    } catch (...) {
        // Whatever went wrong (no file, a file the reader refuses, no memory for the bitmap),
        // the user is told which texture is missing and the program goes on without it; the
        // developer gets the reason as one line on stderr first.
        Application->WriteDiagnostic("texture " + NazwaPliku + ": " +
                                     Przyczyna(std::current_exception(), Jpeg));
        ShowMessage("Brak pliku tekstury " + NazwaPliku);
        delete Zrodlo;
        delete Bitmapa;
        return nullptr;
    }
    delete Zrodlo;

    // The sizes are given before the buffer exists, so the caller sees them even if the
    // allocation throws.
    *Szerokosc = Bitmapa->Width;
    *Wysokosc = Bitmapa->Height;
    std::uint32_t* Piksele =
        new std::uint32_t[static_cast<std::size_t>(*Szerokosc) * static_cast<std::size_t>(*Wysokosc)];

    // Scan lines hold blue, green, red and a byte of no meaning; OpenGL wants red, green, blue,
    // alpha. Row 0 stays the top row: the image's top edge ends up at t = 0. A scan line and the
    // buffer never overlap (__restrict), so that the compiler turns the inner loop into vector
    // instructions without checking that first for every row.
    const int Szer = *Szerokosc, Wys = *Wysokosc;
    for (int y = 0; y < Wys; ++y) {
        const std::uint32_t* __restrict Wiersz = static_cast<const std::uint32_t*>(Bitmapa->ScanLine(y));
        std::uint32_t* __restrict Cel =
            Piksele + static_cast<std::size_t>(y) * static_cast<std::size_t>(Szer);
        for (int x = 0; x < Szer; ++x) {
            const std::uint32_t c = Wiersz[x] & 0xFFFFFF;
            Cel[x] = ((c & 0xFF) << 16) | (c & 0xFF00) | (c >> 16) | 0xFF000000;
        }
    }

    delete Bitmapa;
    return Piksele;
}
