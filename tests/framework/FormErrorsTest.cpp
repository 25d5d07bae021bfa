// The mistakes that leave CreateForm without a form resource, each told by the class it was
// creating, the resource it looked for and the fix: a class without a Published() of its own,
// a published table under another name, a form file not embedded, a form file whose first line
// names another class. CreateForm fails before any window exists, so no X server is needed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Kadrant.h"

namespace {

// Forgot Published(): TKadrant's table is found instead.
class TBezTabeli : public TKadrant {
public:
    explicit TBezTabeli(TComponent* Owner) : TKadrant(Owner) { Inicjuj(); }

protected:
    void RysujScene() override {}
};

// An intermediate class with a table of its own, and a descendant that forgot its own.
class TPosredni : public TKadrant {
public:
    explicit TPosredni(TComponent* Owner) : TKadrant(Owner) { Inicjuj(); }
    static const TPublished& Published() {
        static const TPublished Table("TPosredni", &TKadrant::Published(), {});
        return Table;
    }

protected:
    void RysujScene() override {}
};

class TPotomny : public TPosredni {
public:
    explicit TPotomny(TComponent* Owner) : TPosredni(Owner) { Inicjuj(); }
};

// A table under a wrong name.
class TZlaNazwa : public TKadrant {
public:
    explicit TZlaNazwa(TComponent* Owner) : TKadrant(Owner) { Inicjuj(); }
    static const TPublished& Published() {
        static const TPublished Table("TWrong", &TKadrant::Published(), {});
        return Table;
    }

protected:
    void RysujScene() override {}
};

// Right table, but no form file embedded for it.
class TNieosadzony : public TKadrant {
public:
    explicit TNieosadzony(TComponent* Owner) : TKadrant(Owner) { Inicjuj(); }
    static const TPublished& Published() {
        static const TPublished Table("TNieosadzony", &TKadrant::Published(), {});
        return Table;
    }

protected:
    void RysujScene() override {}
};

// Right table; its form file MojWidok.form is embedded, but its first line names TInny, so it
// is embedded under that name.
class TMojWidok : public TKadrant {
public:
    explicit TMojWidok(TComponent* Owner) : TKadrant(Owner) { Inicjuj(); }
    static const TPublished& Published() {
        static const TPublished Table("TMojWidok", &TKadrant::Published(), {});
        return Table;
    }

protected:
    void RysujScene() override {}
};

}  // namespace

namespace widoki {

class TWidok : public TKadrant {
public:
    explicit TWidok(TComponent* Owner) : TKadrant(Owner) { Inicjuj(); }
    static const TPublished& Published() {
        static const TPublished Table("TWidok", &TKadrant::Published(), {});
        return Table;
    }

protected:
    void RysujScene() override {}
};

}  // namespace widoki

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
        {"no Published() of its own", Create<TBezTabeli>,
         "TBezTabeli: no form resource TKADRANT: TBezTabeli declares no Published() of its own, so "
         "CreateForm used the table of TKadrant. Declare static const TPublished& Published() in "
         "TBezTabeli, returning a table named \"TBezTabeli\" whose parent is TKadrant::Published()."},
        {"no Published() of its own, below a class with one", Create<TPotomny>,
         "TPotomny: no form resource TPOSREDNI: TPotomny declares no Published() of its own, so "
         "CreateForm used the table of TPosredni. Declare static const TPublished& Published() in "
         "TPotomny, returning a table named \"TPotomny\" whose parent is TPosredni::Published()."},
        {"a table under another name", Create<TZlaNazwa>,
         "TZlaNazwa: no form resource TWRONG: the published table of TZlaNazwa is named \"TWrong\". Name it "
         "\"TZlaNazwa\" in TZlaNazwa::Published()."},
        {"no kadrant_add_forms",
         [] {
             TNieosadzony* Form = nullptr;
             Application->CreateForm(&Form);
         },
         "TNieosadzony: no form resource TNIEOSADZONY. Embed Nieosadzony.form with kadrant_add_forms, and "
         "check "
         "that its first line names TNieosadzony."},
        {"no kadrant_add_forms, the form kept through a base pointer",
         [] {
             TKadrant* Form = nullptr;
             Application->CreateForm(ClassOf<TNieosadzony>, &Form);
         },
         "TNieosadzony: no form resource TNIEOSADZONY. Embed Nieosadzony.form with kadrant_add_forms, and "
         "check "
         "that its first line names TNieosadzony."},
        {"a form file naming another class", Create<TMojWidok>,
         "TMojWidok: no form resource TMOJWIDOK. Embed MojWidok.form with kadrant_add_forms, and check that "
         "its "
         "first line names TMojWidok."},
        {"a class in a namespace", Create<widoki::TWidok>,
         "widoki::TWidok: no form resource TWIDOK. Embed Widok.form with kadrant_add_forms, and check that "
         "its "
         "first line names TWidok."},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Mistake);
        try {
            Case.Create();
            ADD_FAILURE() << "CreateForm succeeded";
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message.str(), Case.Message);
        }
        EXPECT_EQ(Application->MainForm(), nullptr) << "a form that failed is no main form";
    }
}

}  // namespace
