// The form: its form resource, its published table, its properties before and after the window
// exists, and the form's own part of the window procedure. The window itself is the backend's
// (TFormWindow); nothing here knows which window system it is.
#include <memory>
#include <string>
#include <vector>

#include "core/Backend.h"
#include "core/FormResource.h"
#include "core/FormStream.h"
#include "platform/Forms.h"

struct TStoredProperties {
    std::vector<TDeferredProperty> Deferred;
    bool Pending = false;
    // For the messages: the class, its form resource and the stream object's name.
    std::string Class, Resource, Object;
};

namespace {

// A fault of a form resource, told by the class, the resource and the object it describes:
// "TMojWidok: form resource TMOJWIDOK, object MojWidok: property KolorTlaa does not exist". The
// stream's own messages begin with the object's name, which the prefix then says already.
std::string FormResourceError(const TStoredProperties& Stored, const std::string& Object, std::string Fault) {
    std::string Where = Stored.Class + ": form resource " + Stored.Resource;
    if (!Object.empty()) {
        Where += ", object " + Object;
        if (Fault.rfind(Object + ": ", 0) == 0) Fault.erase(0, Object.size() + 2);
    }
    std::string Text = Where + ": " + Fault;
    // An unknown handler is a misspelling in the form file or a method the table leaves out.
    const std::string Method = "method ", NotFound = " not found for event ";
    const std::size_t At = Fault.find(NotFound);
    if (Fault.rfind(Method, 0) == 0 && At != std::string::npos) {
        const std::string Name = Fault.substr(Method.size(), At - Method.size());
        Text += "; " + Stored.Class + "::Published() lists no method " + Name +
                ": check its spelling in the form file, or publish the handler with PublishedMethod";
    } else if (Fault.rfind("property ", 0) == 0 && Fault.size() > 15 &&
               Fault.compare(Fault.size() - 15, 15, " does not exist") == 0) {
        Text += " in " + Stored.Class + " or its bases";
    }
    return Text;
}

struct TCreation {
    const TPublished* Table = nullptr;
    const std::type_info* Class = nullptr;
};

thread_local TCreation CurrentCreation;

template <class T, class F>
TPublishedEntry FieldEntry(const char* Name, F Store) {
    TPublishedEntry Entry;
    Entry.Kind = TPublishedEntry::TKind::Property;
    Entry.Name = Name;
    Entry.Assign = [Name, Store](TObject* Instance, const TStreamValue& Value) {
        T Converted{};
        StreamValueTo(Value, Converted, Name);
        Store(static_cast<TForm*>(Instance), Converted);
    };
    return Entry;
}

TPublishedEntry FontStyleEntry() {
    TPublishedEntry Entry;
    Entry.Kind = TPublishedEntry::TKind::Property;
    Entry.Name = "Font.Style";
    Entry.Assign = [](TObject* Instance, const TStreamValue& Value) {
        if (Value.Kind != TStreamValue::TKind::Set) throw Exception("property Font.Style: a set is expected");
        static_cast<TForm*>(Instance)->Font.Style = Value.Elements;
    };
    return Entry;
}

}  // namespace

namespace detail {

TFormCreationScope::TFormCreationScope(const TPublished& Table, const std::type_info& Class) {
    CurrentCreation = TCreation{&Table, &Class};
}

TFormCreationScope::~TFormCreationScope() {
    CurrentCreation = TCreation{};
}

}  // namespace detail

const TPublished& TForm::Published() {
    static const TPublished Table(
        "TForm", nullptr,
        {
            PublishedProperty<&TForm::SetLeft>("Left"),
            PublishedProperty<&TForm::SetTop>("Top"),
            PublishedProperty<&TForm::SetWidth>("Width"),
            PublishedProperty<&TForm::SetHeight>("Height"),
            PublishedProperty<&TForm::SetCaption>("Caption"),
            PublishedProperty<&TForm::Color>("Color"),
            FieldEntry<int>("Font.Charset", [](TForm* F, int V) { F->Font.Charset = V; }),
            FieldEntry<int>("Font.Color", [](TForm* F, int V) { F->Font.Color = V; }),
            FieldEntry<int>("Font.Height", [](TForm* F, int V) { F->Font.Height = V; }),
            FieldEntry<AnsiString>("Font.Name", [](TForm* F, const AnsiString& V) { F->Font.Name = V; }),
            FontStyleEntry(),
            PublishedProperty<&TForm::KeyPreview>("KeyPreview"),
            PublishedProperty<&TForm::OldCreateOrder>("OldCreateOrder"),
            PublishedProperty<&TForm::PixelsPerInch>("PixelsPerInch"),
            PublishedProperty<&TForm::TextHeight>("TextHeight"),
            PublishedEvent<&TForm::OnClose>("OnClose"),
            PublishedEvent<&TForm::OnKeyDown>("OnKeyDown"),
        });
    return Table;
}

TForm::TForm(TComponent* AOwner) : TComponent(AOwner) {
    const TCreation Creation = CurrentCreation;
    // Taken once: a form that the constructor of this one creates directly gets none.
    CurrentCreation = TCreation{};
    if (!Creation.Table)
        throw Exception("A form with a form resource is created through Application->CreateForm");
    FCreatedClass = Creation.Class;
    FClassName = Creation.Table->ClassName();

    const std::string Resource = UpperCase(Creation.Table->ClassName());
    std::vector<std::uint8_t> Data;
    if (!Backend::LoadResource(Resource, Data))
        throw Exception(
            Core::MissingFormResourceMessage(*Creation.Class, Creation.Table->ClassName(), Resource));
    auto Stored = std::make_unique<TStoredProperties>();
    Stored->Class = Creation.Table->ClassName();
    Stored->Resource = Resource;
    TStreamObject Object;
    try {
        Object = ReadFormStream(Data.data(), Data.size());
    } catch (const Exception& E) {
        throw Exception(FormResourceError(*Stored, "", E.Message.str()));
    }
    Stored->Object = Object.Name.empty() ? Object.ClassName : Object.Name;
    try {
        Stored->Deferred = ApplyFormObject(this, Object, *Creation.Table, TForm::Published());
    } catch (const Exception& E) {
        throw Exception(FormResourceError(*Stored, Stored->Object, E.Message.str()));
    }
    Stored->Pending = !Stored->Deferred.empty();
    FStored = Stored.release();
}

TForm::TForm(TComponent* AOwner, int /*Dummy*/) : TComponent(AOwner) {}

TForm::~TForm() {
    if (Application) Application->FormDestroyed(this);
    delete FWindow;
    FWindow = nullptr;
    delete FStored;
}

void TForm::ApplyStoredProperties() {
    if (!FStored || !FStored->Pending) return;
    FStored->Pending = false;
    try {
        ApplyDeferred(this, FStored->Deferred);
    } catch (const Exception& E) {
        throw Exception(FormResourceError(*FStored, FStored->Object, E.Message.str()));
    }
}

void TForm::AfterConstruction() {
    ApplyStoredProperties();
}

HWND TForm::GetHandle() {
    if (!FWindow) {
        if (!Backend::Initialized())
            throw Exception("The window system is not initialised (Application->Initialize)");
        // Assigned before Create, so that the size message sent while the window is being
        // created finds the window it asks about.
        FWindow = Backend::CreateFormWindow(this);
        FWindow->Create(FLeft, FTop, FWidth, FHeight, FCaption);
    }
    return TFormWindow::ToHandle(FWindow);
}

AnsiString TForm::GetCaption() const {
    return FCaption;
}

void TForm::SetCaption(AnsiString Value) {
    FCaption = std::move(Value);
    if (FWindow) FWindow->SetCaption(FCaption);
}

int TForm::GetClientWidth() const {
    return FWindow ? FWindow->ClientWidth() : FWidth;
}
int TForm::GetClientHeight() const {
    return FWindow ? FWindow->ClientHeight() : FHeight;
}

void TForm::SetClientWidth(int Value) {
    if (FWindow)
        FWindow->SetClientSize(Value, FWindow->ClientHeight());
    else
        FWidth = Value;
}

void TForm::SetClientHeight(int Value) {
    if (FWindow)
        FWindow->SetClientSize(FWindow->ClientWidth(), Value);
    else
        FHeight = Value;
}

namespace {
struct TFrame {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

// The outer frame, asked of the window once (the window system may have to be asked too).
TFrame FrameOf(const TFormWindow& Window) {
    TFrame F;
    Window.FrameGeometry(F.Left, F.Top, F.Width, F.Height);
    return F;
}
}  // namespace

int TForm::GetLeft() const {
    return FWindow ? FrameOf(*FWindow).Left : FLeft;
}
int TForm::GetTop() const {
    return FWindow ? FrameOf(*FWindow).Top : FTop;
}
int TForm::GetWidth() const {
    return FWindow ? FrameOf(*FWindow).Width : FWidth;
}
int TForm::GetHeight() const {
    return FWindow ? FrameOf(*FWindow).Height : FHeight;
}

void TForm::SetLeft(int Value) {
    FLeft = Value;
    if (!FWindow) return;
    const TFrame F = FrameOf(*FWindow);
    FWindow->SetFrameGeometry(FLeft, F.Top, F.Width, F.Height);
}
void TForm::SetTop(int Value) {
    FTop = Value;
    if (!FWindow) return;
    const TFrame F = FrameOf(*FWindow);
    FWindow->SetFrameGeometry(F.Left, FTop, F.Width, F.Height);
}
void TForm::SetWidth(int Value) {
    FWidth = Value;
    if (!FWindow) return;
    const TFrame F = FrameOf(*FWindow);
    FWindow->SetFrameGeometry(F.Left, F.Top, FWidth, F.Height);
}
void TForm::SetHeight(int Value) {
    FHeight = Value;
    if (!FWindow) return;
    const TFrame F = FrameOf(*FWindow);
    FWindow->SetFrameGeometry(F.Left, F.Top, F.Width, FHeight);
}

void TForm::Show() {
    GetHandle();
    FWindow->ShowCommand(SW_SHOW);
}

bool TForm::Visible() const {
    return FWindow && FWindow->Visible();
}

void TForm::Close() {
    TCloseAction Action = caHide;
    if (OnClose) {
        PrepareEvent();
        OnClose(this, Action);
    }
    if (Action == caNone) return;
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (Action) {
        case caHide:
            if (FWindow) FWindow->ShowCommand(SW_HIDE);
            break;
        case caMinimize:
            if (FWindow) FWindow->ShowCommand(SW_MINIMIZE);
            break;
        case caFree:
            // Not from inside its own message: the loop deletes it once this message is done.
            if (FWindow) FWindow->ShowCommand(SW_HIDE);
            Backend::Post([this] { delete this; });
            break;
        case caNone:
            break;
    }
}

void TForm::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            // The form has no child controls, so KeyPreview or not the form sees every key, the
            // system keys (held with Alt, and F10) too.
            if (OnKeyDown) {
                WORD Key = static_cast<WORD>(Message.WParam);
                OnKeyDown(this, Key, Backend::KeyShiftState());
                Message.WParam = Key;
            }
            break;
        }
        case WM_CLOSE:
            // The close protocol decides what happens to the window, not the default processing.
            Close();
            return;
        default:
            break;
    }
    // Window commands and everything else the form leaves alone.
    if (FWindow) Backend::DefaultProcessing(FWindow, Message);
}
