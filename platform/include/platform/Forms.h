// Forms and the application object: a form is a top-level window whose messages reach its
// virtual window procedure; the application creates the forms, runs the message loop and
// shows exceptions. The window itself belongs to the backend (TFormWindow, opaque here).
#pragma once

#include <type_traits>
#include <typeinfo>

#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "platform/Messages.h"
#include "platform/SysUtils.h"
#include "platform/Win32.h"

class TApplication;
class TFormWindow;

struct TFont {
    int Charset = 1;  // DEFAULT_CHARSET
    TColor Color = clWindowText;
    int Height = -11;
    AnsiString Name = "MS Sans Serif";
    std::vector<std::string> Style;
};

#ifndef DEFAULT_CHARSET  // the system's headers have it where they are included
constexpr int DEFAULT_CHARSET = 1;
#endif

class TForm : public TComponent {
    // Accessors first: the properties below name them.
    HWND GetHandle();
    AnsiString GetCaption() const;
    void SetCaption(AnsiString Value);
    int GetClientWidth() const;
    void SetClientWidth(int Value);
    int GetClientHeight() const;
    void SetClientHeight(int Value);
    int GetLeft() const;
    void SetLeft(int Value);
    int GetTop() const;
    void SetTop(int Value);
    int GetWidth() const;
    void SetWidth(int Value);
    int GetHeight() const;
    void SetHeight(int Value);

public:
    // Reads the form resource of the class being created (see TApplication::CreateForm).
    explicit TForm(TComponent* AOwner);
    // Builds the form without reading a form resource.
    TForm(TComponent* AOwner, int Dummy);
    ~TForm() override;

    static const TPublished& Published();

    // The form's own processing of a message: OnKeyDown for WM_KEYDOWN and WM_SYSKEYDOWN
    // (WParam then holds the key as the handler left it) and the close protocol for WM_CLOSE;
    // every other message, and the key after OnKeyDown, then gets the window system's default
    // processing (the window commands of WM_SYSCOMMAND among it). Descendants override it and
    // call it first.
    virtual void WndProc(TMessage& Message);

    // Applies the form resource's values that a descendant's properties store, if not done yet.
    void AfterConstruction() override;

    // Runs before the handlers of the form's own events, and of the components it owns, that
    // do not come through its window procedure: a tick of a timer the form owns, OnClose when
    // other code calls Close. A form whose handlers need state of their own in place first
    // (a view's rendering context) overrides it; the default does nothing.
    virtual void PrepareEvent() {}

    void Show();
    // Runs OnClose(this, Action); unless Action is caNone, closing the main form ends the
    // application and another form is hidden.
    void Close();
    bool HandleAllocated() const { return FWindow != nullptr; }
    // The name of the class the form was created as ("TForm1"); "TForm" without a form resource.
    const char* ClassName() const { return FClassName; }
    bool Visible() const;

    // Creates the native window the first time it is asked for.
    ReadOnlyProperty<&TForm::GetHandle> Handle{this};
    Property<&TForm::GetCaption, &TForm::SetCaption> Caption{this};
    // Client area in device pixels.
    Property<&TForm::GetClientWidth, &TForm::SetClientWidth> ClientWidth{this};
    Property<&TForm::GetClientHeight, &TForm::SetClientHeight> ClientHeight{this};
    // Outer frame, in device pixels.
    Property<&TForm::GetLeft, &TForm::SetLeft> Left{this};
    Property<&TForm::GetTop, &TForm::SetTop> Top{this};
    Property<&TForm::GetWidth, &TForm::SetWidth> Width{this};
    Property<&TForm::GetHeight, &TForm::SetHeight> Height{this};

    TColor Color = clBtnFace;
    TFont Font;
    bool KeyPreview = false;
    bool OldCreateOrder = false;
    int PixelsPerInch = 96;
    int TextHeight = 13;

    TKeyEvent OnKeyDown;
    TCloseEvent OnClose;

protected:
    // Applies the form resource's values for properties of descendant classes. A descendant
    // whose properties have setters that need the finished object calls it when it is ready;
    // otherwise AfterConstruction does.
    void ApplyStoredProperties();
    // The class that the application is creating this form as (the most derived class), or
    // null for a form built without a form resource.
    const std::type_info* CreatedClass() const { return FCreatedClass; }

private:
    friend class TFormWindow;
    TFormWindow* FWindow = nullptr;
    const std::type_info* FCreatedClass = nullptr;
    const char* FClassName = "TForm";
    struct TStoredProperties* FStored = nullptr;
    AnsiString FCaption;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
};

// The class argument of CreateForm, an empty tag that names the class to create:
// Application->CreateForm(ClassOf<TForm1>, &Form1). The class may derive from the one the
// pointer is declared with (ClassOf<TForm1> into a TForm*); when the two are the same,
// Application->CreateForm(&Form1) says it in fewer words.
template <class T>
struct TFormClass {};
template <class T>
inline constexpr TFormClass<T> ClassOf{};

namespace detail {
// Tells the TForm constructor which class is being created, so that it finds that class's
// form resource and published table.
class TFormCreationScope {
public:
    TFormCreationScope(const TPublished& Table, const std::type_info& Class);
    ~TFormCreationScope();
    TFormCreationScope(const TFormCreationScope&) = delete;
    TFormCreationScope& operator=(const TFormCreationScope&) = delete;
};
}  // namespace detail

class TApplication : public TComponent {
    AnsiString GetTitle() const;
    void SetTitle(AnsiString Value);

public:
    TApplication();
    ~TApplication() override;

    // Brings up the backend. Idempotent.
    void Initialize();

    // Constructs a form of class T with the application as its owner, stores the pointer in
    // *Reference; the first form created becomes the main form.
    template <class T, class TReference>
    void CreateForm(TFormClass<T>, TReference** Reference) {
        static_assert(std::is_base_of_v<TForm, T>, "CreateForm makes forms");
        static_assert(std::is_base_of_v<TReference, T>,
                      "the form is stored through a pointer to its class or a base");
        T* Form = nullptr;
        {
            detail::TFormCreationScope Scope(T::Published(), typeid(T));
            Form = new T(this);
        }
        try {
            Form->AfterConstruction();
        } catch (...) {
            delete Form;
            throw;
        }
        *Reference = Form;
        FormCreated(Form);
    }
    // The same, for the class of the pointer: Application->CreateForm(&Form1).
    template <class T>
    void CreateForm(T** Reference) {
        CreateForm(ClassOf<T>, Reference);
    }

    // Shows the main form and runs the message loop until the quit message, or until the
    // main form has closed.
    void Run();
    // Dispatches the messages waiting, then returns.
    void ProcessMessages();
    void Terminate();
    // Shows the exception's message in a box, and writes it on standard error as
    // WriteDiagnostic does; before Initialize there is no box, only the line.
    void ShowException(Exception* E);
    // Writes the program's name and Text as one line on standard error (line breaks become
    // spaces): for the developer who started the program from a terminal or a script, where
    // boxes say nothing. On Windows the line also goes to OutputDebugStringW, for a debugger.
    void WriteDiagnostic(const AnsiString& Text);

    TForm* MainForm() const { return FMainForm; }
    bool Terminated() const;

    // The program's name; the title of ShowMessage boxes.
    Property<&TApplication::GetTitle, &TApplication::SetTitle> Title{this};

private:
    friend class TForm;
    void FormCreated(TForm* Form);
    void FormDestroyed(TForm* Form);
    TForm* FMainForm = nullptr;
    AnsiString FTitle;
};

class TScreen {
    int GetWidth() const;
    int GetHeight() const;

public:
    // The screen in device pixels.
    ReadOnlyProperty<&TScreen::GetWidth> Width{this};
    ReadOnlyProperty<&TScreen::GetHeight> Height{this};
};

extern TApplication* Application;
extern TScreen* Screen;
