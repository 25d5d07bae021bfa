// The stand-in view's constructor (Unit1.h), after the view's own set-up, as KADRANT_TEST_ENTRY
// says:
//   exception    throws an Exception with a message
//   runtime      throws a std::runtime_error
//   other        throws an int
//   diagnostics  assigns a property before Inicjuj(), loads a texture that is not there, then
//                posts itself the close: two diagnostic lines, and the program ends
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "Teksturowanie.h"
#include "Unit1.h"
#include "platform/SysUtils.h"

TForm1* Form1 = nullptr;

const TPublished& TForm1::Published() {
    static const TPublished Table("TForm1", &TKadrant::Published(), {});
    return Table;
}

TForm1::TForm1(TComponent* Owner) : TKadrant(Owner) {
    const char* What = std::getenv("KADRANT_TEST_ENTRY");
    const std::string Kind = What ? What : "";
    if (Kind == "diagnostics") KolorTla = 0x102030;
    Inicjuj();
    if (Kind == "exception") throw Exception("Widok nie powstał: brak ściany");
    if (Kind == "runtime") throw std::runtime_error("Błąd biblioteki: zły rozmiar");
    if (Kind == "other") throw 42;
    if (Kind == "diagnostics") {
        int Width = 0, Height = 0;
        delete[] WczytajTeksture("brak ściany.bmp", &Width, &Height);
        PostMessageW(Handle, WM_CLOSE, 0, 0);
    }
}
