// The demo program's entry: the application object creates the main form TForm1 (unit Unit1)
// and runs the message loop. Whatever is raised while the form is created, or escapes the
// loop, is shown in a box; every path ends with the exit code 0.
#include "Unit1.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "platform/Win32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    try {
        Application->Initialize();
        Application->CreateForm(ClassOf<TForm1>, &Form1);
        Application->Run();
    } catch (Exception& exception) {
        Application->ShowException(&exception);
    } catch (...) {
        // Only an Exception can be shown: anything else becomes one with no message.
        try {
            throw Exception("");
        } catch (Exception& exception) {
            Application->ShowException(&exception);
        }
    }
    return 0;
}
