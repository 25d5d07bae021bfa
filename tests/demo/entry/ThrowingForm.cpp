/*
 * Makes constructing the form fail on demand, as an environment variable selects; other values
 * construct normally.
 */
#include <cstdlib>
#include <string>

#include "Unit1.h"
#include "platform/SysUtils.h"

TForm1* Form1 = nullptr;

const TPublished& TForm1::Published() {
    static const TPublished Table("TForm1", &TForm::Published(), {});
    return Table;
}

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
    const char* What = std::getenv("KADRANT_TEST_ENTRY");
    // Unset gives null, which std::string must not receive.
    const std::string Kind = What ? What : "";
    if (Kind == "exception") throw Exception("Nie można utworzyć formularza");
    // An int escapes handlers that catch only Exception.
    if (Kind == "other") throw 42;
}
