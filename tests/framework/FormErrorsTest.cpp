// The mistakes that leave CreateForm without a form resource, each told by the class it was
// creating, the resource it looked for and the fix: a class without a Published() of its own,
// a published table under another name, a form file not embedded, a form file whose first line
// names another class; and a form file that names a property or a handler that does not exist,
// told by the class, its resource and the object; a resource that is no form stream, told by the
// class and the resource; and a program that did not call Application->Initialize(). CreateForm
// fails before any window exists, so no X server is needed; the framework call after each
// failure finds no form left awaiting Inicjuj.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "Kadrant.h"
#include "platform/PlatformTesting.h"

namespace {

// Forgot Published(): TKadrant's table is found instead.
class TNoTable : public TKadrant {
public:
    explicit TNoTable(TComponent* Owner) : TKadrant(Owner) { Inicjuj(); }

protected:
    void RysujScene() override {}
};

// An intermediate class with a table of its own, and a descendant that forgot its own.
class TIntermediate : public TKadrant {
public:
    explicit TIntermediate(TComponent* Owner) : TKadrant(Owner) { Inicjuj(); }
    static const TPublished& Published() {
        static const TPublished Table("TIntermediate", &TKadrant::Published(), {});
        return Table;
    }

protected:
    void RysujScene() override {}
};

class TDescendant : public TIntermediate {
public:
    explicit TDescendant(TComponent* Owner) : TIntermediate(Owner) { Inicjuj(); }
};

// A table under a wrong name.
class TWrongName : public TKadrant {
public:
    explicit TWrongName(TComponent* Owner) : TKadrant(Owner) { Inicjuj(); }
    static const TPublished& Published() {
        static const TPublished Table("TWrong", &TKadrant::Published(), {});
        return Table;
    }

protected:
    void RysujScene() override {}
};

// Right table, but no form file embedded for it.
class TNotEmbedded : public TKadrant {
public:
    explicit TNotEmbedded(TComponent* Owner) : TKadrant(Owner) { Inicjuj(); }
    static const TPublished& Published() {
        static const TPublished Table("TNotEmbedded", &TKadrant::Published(), {});
        return Table;
    }

protected:
    void RysujScene() override {}
};

// Right table; its form file MyView.form is embedded, but its first line names TOther, so it
// is embedded under that name.
class TMyView : public TKadrant {
public:
    explicit TMyView(TComponent* Owner) : TKadrant(Owner) { Inicjuj(); }
    static const TPublished& Published() {
        static const TPublished Table("TMyView", &TKadrant::Published(), {});
        return Table;
    }

protected:
    void RysujScene() override {}
};

// Form files with a misspelt property and a misspelt handler.
class TTypoView : public TKadrant {
public:
    explicit TTypoView(TComponent* Owner) : TKadrant(Owner) { Inicjuj(); }
    static const TPublished& Published() {
        static const TPublished Table("TTypoView", &TKadrant::Published(), {});
        return Table;
    }

protected:
    void RysujScene() override {}
};

class TTypoHandler : public TKadrant {
public:
    explicit TTypoHandler(TComponent* Owner) : TKadrant(Owner) { Inicjuj(); }
    static const TPublished& Published() {
        static const TPublished Table("TTypoHandler", &TKadrant::Published(),
                                      {PublishedMethod<&TTypoHandler::FormKeyDown>("FormKeyDown")});
        return Table;
    }
    void FormKeyDown(TObject*, WORD&, TShiftState) {}

protected:
    void RysujScene() override {}
};

// A view with nothing wrong in it, for a program that forgot Application->Initialize().
class TFineView : public TKadrant {
public:
    explicit TFineView(TComponent* Owner) : TKadrant(Owner) { Inicjuj(); }
    static const TPublished& Published() {
        static const TPublished Table("TFineView", &TKadrant::Published(), {});
        return Table;
    }

protected:
    void RysujScene() override {}
};

// Its resource is the form file's text, embedded without conversion: no form stream.
class TUnconvertedView : public TKadrant {
public:
    explicit TUnconvertedView(TComponent* Owner) : TKadrant(Owner) { Inicjuj(); }
    static const TPublished& Published() {
        static const TPublished Table("TUnconvertedView", &TKadrant::Published(), {});
        return Table;
    }

protected:
    void RysujScene() override {}
};

}  // namespace

namespace views {

class TView : public TKadrant {
public:
    explicit TView(TComponent* Owner) : TKadrant(Owner) { Inicjuj(); }
    static const TPublished& Published() {
        static const TPublished Table("TView", &TKadrant::Published(), {});
        return Table;
    }

protected:
    void RysujScene() override {}
};

}  // namespace views

namespace {

struct TCase {
    const char* Mistake;
    std::function<void()> Create;
    const char* Message;
};

template <class T>
void Create() {
    T* Form = nullptr;
    Application->CreateForm(ClassOf<T>, &Form);
}

TEST(FormErrorsTest, EachMistakeIsToldByTheClassTheResourceAndTheFix) {
    const TCase Cases[] = {
        {"no Published() of its own", Create<TNoTable>,
         "TNoTable: no form resource TKADRANT: TNoTable declares no Published() of its own, so "
         "CreateForm used the table of TKadrant. Declare static const TPublished& Published() in "
         "TNoTable, returning a table named \"TNoTable\" whose parent is TKadrant::Published()."},
        {"no Published() of its own, below a class with one", Create<TDescendant>,
         "TDescendant: no form resource TINTERMEDIATE: TDescendant declares no Published() of its own, so "
         "CreateForm used the table of TIntermediate. Declare static const TPublished& Published() in "
         "TDescendant, returning a table named \"TDescendant\" whose parent is TIntermediate::Published()."},
        {"a table under another name", Create<TWrongName>,
         "TWrongName: no form resource TWRONG: the published table of TWrongName is named \"TWrong\". Name "
         "it "
         "\"TWrongName\" in TWrongName::Published()."},
        {"no kadrant_add_forms",
         [] {
             TNotEmbedded* Form = nullptr;
             Application->CreateForm(&Form);
         },
         "TNotEmbedded: no form resource TNOTEMBEDDED. Embed NotEmbedded.form with kadrant_add_forms, and "
         "check "
         "that its first line names TNotEmbedded."},
        {"no kadrant_add_forms, the form kept through a base pointer",
         [] {
             TKadrant* Form = nullptr;
             Application->CreateForm(ClassOf<TNotEmbedded>, &Form);
         },
         "TNotEmbedded: no form resource TNOTEMBEDDED. Embed NotEmbedded.form with kadrant_add_forms, and "
         "check "
         "that its first line names TNotEmbedded."},
        {"a form file naming another class", Create<TMyView>,
         "TMyView: no form resource TMYVIEW. Embed MyView.form with kadrant_add_forms, and check that "
         "its "
         "first line names TMyView."},
        {"a misspelt property in the form file", Create<TTypoView>,
         "TTypoView: form resource TTYPOVIEW, object TypoView: property KolorTlaa does not exist in "
         "TTypoView "
         "or its bases"},
        {"a misspelt handler in the form file", Create<TTypoHandler>,
         "TTypoHandler: form resource TTYPOHANDLER, object TypoHandler: method FormKeyDwn not found for "
         "event "
         "OnKeyDown; TTypoHandler::Published() lists no method FormKeyDwn: check its spelling in the form "
         "file, or publish the handler with PublishedMethod"},
        {"a resource that is no form stream", Create<TUnconvertedView>,
         "TUnconvertedView: form resource TUNCONVERTEDVIEW: Invalid form stream: wrong signature, not TPF0 "
         "(at offset 0)"},
        {"no Application->Initialize()", Create<TFineView>,
         "The window system is not initialised (Application->Initialize)"},
        {"a class in a namespace", Create<views::TView>,
         "views::TView: no form resource TVIEW. Embed View.form with kadrant_add_forms, and check that "
         "its "
         "first line names TView."},
    };
    // The lines for stderr and the loader's box are kept here; a sanitizer's report still
    // reaches stderr.
    PlatformTesting::RecordDiagnostics(true);
    PlatformTesting::RecordBoxes(true);
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Mistake);
        try {
            Case.Create();
            ADD_FAILURE() << "CreateForm succeeded";
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message.str(), Case.Message);
        }
        EXPECT_EQ(Application->MainForm(), nullptr) << "a form that failed is no main form";
        // Nor is it the form whose constructor the next framework call is reported to: a
        // texture load then gives its own reason and nothing of a view.
        PlatformTesting::ClearRecordedDiagnostics();
        int Width = 0, Height = 0;
        EXPECT_EQ(WczytajTeksture("missing.bmp", &Width, &Height), nullptr);
        std::string Lines;
        for (const AnsiString& Line : PlatformTesting::RecordedDiagnostics()) Lines += Line.str() + "\n";
        EXPECT_EQ(Lines.rfind("texture missing.bmp: the file is missing or cannot be read", 0), 0u) << Lines;
        EXPECT_EQ(std::count(Lines.begin(), Lines.end(), '\n'), 1) << Lines;
    }
}

}  // namespace
