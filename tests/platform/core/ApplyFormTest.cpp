// Applying a stream object through two levels of published tables: stream order, immediate
// and deferred assignment, event binding by method name, and the faults.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StreamTestUtil.h"
#include "core/FormStream.h"
#include "platform/Graphics.h"
#include "support/DemoForm.h"

namespace {

// The level applied at once, as a form base class is.
class TTestBase : public TComponent {
public:
    // The null owner means no other component holds the form. Each test keeps its form as a local,
    // which goes when the test or the loop pass ends.
    TTestBase() : TComponent(nullptr) {}

    // The setters write the field and then a line in Log, so a test can check the order of the
    // assignments as well as their result. Width, Height and the other properties bound straight
    // to a field leave no line there.
    void SetLeft(int Value) {
        Left = Value;
        Log.push_back("Left=" + std::to_string(Value));
    }
    void SetTop(int Value) {
        Top = Value;
        Log.push_back("Top=" + std::to_string(Value));
    }
    void SetCaption(AnsiString Value) {
        Caption = Value;
        Log.push_back("Caption=" + Value.str());
    }

    // Shared by the setters of both levels and by the event handlers, so one list shows how their
    // calls interleave.
    std::vector<std::string> Log;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    AnsiString Caption;
    TColor Color = 0;
    int FontCharset = 0;
    TColor FontColor = 0;
    int FontHeight = 0;
    AnsiString FontName;
    // Starts with an entry so that an empty set read from the stream has something to clear; were
    // it empty from the start, the check for an empty style would prove nothing. OldCreateOrder
    // starts as true for the same reason, as the demo form is expected to turn it off.
    std::vector<std::string> FontStyle{"stale"};
    bool KeyPreview = false;
    bool OldCreateOrder = true;
    int PixelsPerInch = 0, TextHeight = 0;
    TCloseEvent OnClose;
    TKeyEvent OnKeyDown;

    // The table is a function-local static, built on the first call and the same object
    // afterwards. The null parent ends the chain of levels here. Dotted names such as Font.Height
    // are plain entries of this table, bound to flat fields and not to a nested font object.
    static const TPublished& Published() {
        static const TPublished Table("TTestBase", nullptr,
                                      {
                                          PublishedProperty<&TTestBase::SetLeft>("Left"),
                                          PublishedProperty<&TTestBase::SetTop>("Top"),
                                          PublishedProperty<&TTestBase::Width>("Width"),
                                          PublishedProperty<&TTestBase::Height>("Height"),
                                          PublishedProperty<&TTestBase::SetCaption>("Caption"),
                                          PublishedProperty<&TTestBase::Color>("Color"),
                                          PublishedProperty<&TTestBase::FontCharset>("Font.Charset"),
                                          PublishedProperty<&TTestBase::FontColor>("Font.Color"),
                                          PublishedProperty<&TTestBase::FontHeight>("Font.Height"),
                                          PublishedProperty<&TTestBase::FontName>("Font.Name"),
                                          PublishedProperty<&TTestBase::FontStyle>("Font.Style"),
                                          PublishedProperty<&TTestBase::KeyPreview>("KeyPreview"),
                                          PublishedProperty<&TTestBase::OldCreateOrder>("OldCreateOrder"),
                                          PublishedProperty<&TTestBase::PixelsPerInch>("PixelsPerInch"),
                                          PublishedProperty<&TTestBase::TextHeight>("TextHeight"),
                                          PublishedEvent<&TTestBase::OnClose>("OnClose"),
                                          PublishedEvent<&TTestBase::OnKeyDown>("OnKeyDown"),
                                      });
        return Table;
    }
};

// The more derived level, whose properties wait until it is constructed.
class TTestForm : public TTestBase {
public:
    // std::to_string writes six decimals, so 2.5 is logged as "Speed=2.500000".
    void SetSpeed(float Value) {
        Speed = Value;
        Log.push_back("Speed=" + std::to_string(Value));
    }
    // The action is changed through the reference, so the caller sees caFree after the event
    // returns.
    void FormClose(TObject* Sender, TCloseAction& Action) {
        Log.push_back("FormClose");
        LastSender = Sender;
        Action = caFree;
    }
    // The key is logged before it is cleared: 65 with Ctrl held gives "FormKeyDown 65 ctrl", and
    // the caller then finds 0 in its own variable.
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
        Log.push_back("FormKeyDown " + std::to_string(Key) + (Shift.Contains(ssCtrl) ? " ctrl" : ""));
        LastSender = Sender;
        Key = 0;
    }
    // Takes the sender alone, which fits OnSpin but not OnClose; the fault cases rely on that
    // difference.
    void Spun(TObject* Sender) {
        Log.push_back("Spun");
        LastSender = Sender;
    }

    float Speed = 0;
    bool Flag = false;
    TNotifyEvent OnSpin;
    TObject* LastSender = nullptr;

    // Chained to the base table, so a lookup from here reaches both levels. Methods share the
    // table with properties but are not interchangeable with them: "FormClose = 1" is refused as a
    // missing property, and "OnClose = Left" as a missing method.
    static const TPublished& Published() {
        static const TPublished Table("TTestForm", &TTestBase::Published(),
                                      {
                                          PublishedProperty<&TTestForm::SetSpeed>("Speed"),
                                          PublishedProperty<&TTestForm::Flag>("Flag"),
                                          PublishedEvent<&TTestForm::OnSpin>("OnSpin"),
                                          PublishedMethod<&TTestForm::FormClose>("FormClose"),
                                          PublishedMethod<&TTestForm::FormKeyDown>("FormKeyDown"),
                                          PublishedMethod<&TTestForm::Spun>("Spun"),
                                      });
        return Table;
    }
};

// The demo's main form file, describing the test's form class instead of the demo's.
std::string DemoForm() {
    std::string Text = KadrantTest::DemoFormText();
    const std::string Head = "object Form1: TForm1\n";
    // rfind with position 0 tests for a prefix only. Without this change of class name the object
    // would be refused, since the stream's class must match that of the table. Text with another
    // first line is returned as it came.
    if (Text.rfind(Head, 0) == 0) Text.replace(0, Head.size(), "object Form1: TTestForm\n");
    return Text;
}

// The last argument sets the boundary: what TTestBase publishes is assigned during the call, and
// what TTestForm adds comes back as the deferred list. The parsed object is a temporary that is
// gone once this returns, so callers work from the list alone.
std::vector<TDeferredProperty> Apply(TTestForm& Form, const std::string& Text) {
    return ApplyFormObject(&Form, ParseFormText(Text), TTestForm::Published(), TTestBase::Published());
}

// Text to binary to object to instance, the path of the real form resource.
TEST(ApplyFormObject, DemoFormThroughTheBinaryStream) {
    const std::vector<std::uint8_t> Stream = WriteFormStream(ParseFormText(DemoForm()));
    TTestForm Form;
    const auto Deferred = ApplyFormObject(&Form, ReadFormStream(Stream.data(), Stream.size()),
                                          TTestForm::Published(), TTestBase::Published());
    // The demo form sets base properties only. Its events are bound at once too, although their
    // handlers are published by the derived level.
    EXPECT_TRUE(Deferred.empty());
    EXPECT_EQ(Form.Name, "Form1");
    EXPECT_EQ(Form.Left, 193);
    EXPECT_EQ(Form.Top, 169);
    EXPECT_EQ(Form.Width, 870);
    EXPECT_EQ(Form.Height, 500);
    EXPECT_EQ(Form.Caption, "Form1");
    EXPECT_EQ(Form.Color, clBtnFace);
    EXPECT_EQ(Form.FontCharset, 1);
    EXPECT_EQ(Form.FontColor, clWindowText);
    EXPECT_EQ(Form.FontHeight, -11);
    EXPECT_EQ(Form.FontName, "MS Sans Serif");
    EXPECT_TRUE(Form.FontStyle.empty());
    EXPECT_TRUE(Form.KeyPreview);
    EXPECT_FALSE(Form.OldCreateOrder);
    EXPECT_EQ(Form.PixelsPerInch, 96);
    EXPECT_EQ(Form.TextHeight, 13);
    // Three lines for all those properties, because only Left, Top and Caption go through logging
    // setters.
    EXPECT_EQ(Form.Log, (std::vector<std::string>{"Left=193", "Top=169", "Caption=Form1"}));

    // The events reach the named methods of this very instance.
    ASSERT_TRUE(Form.OnClose);
    // ASSERT stops the test here, before an unbound event would be called below.
    ASSERT_TRUE(Form.OnKeyDown);
    // Starts at a value other than the one FormClose sets, so the change is visible.
    TCloseAction Action = caHide;
    Form.OnClose(&Form, Action);
    EXPECT_EQ(Action, caFree);
    EXPECT_EQ(Form.LastSender, &Form);
    WORD Key = 65;
    Form.OnKeyDown(nullptr, Key, TShiftState() << ssCtrl);
    EXPECT_EQ(Key, 0);
    EXPECT_EQ(Form.Log.back(), "FormKeyDown 65 ctrl");
    EXPECT_EQ(Form.Log.at(Form.Log.size() - 2), "FormClose");
}

TEST(ApplyFormObject, DerivedLevelIsDeferredInStreamOrder) {
    TTestForm Form;
    const auto Deferred = Apply(Form,
                                "object F: TTestForm\n"
                                "  Left = 1\n"
                                "  Speed = 2.5\n"
                                "  Top = 3\n"
                                "  OnSpin = Spun\n"
                                "  flag = True\n"
                                "  Caption = 'c'\n"
                                "  Speed = 4\n"
                                "end\n");
    // Only the immediate level so far, in stream order.
    EXPECT_EQ(Form.Log, (std::vector<std::string>{"Left=1", "Top=3", "Caption=c"}));
    // The stream has already named these three, yet they must keep their initial values until
    // ApplyDeferred runs.
    EXPECT_EQ(Form.Speed, 0.0f);
    EXPECT_FALSE(Form.Flag);
    EXPECT_FALSE(Form.OnSpin);
    // Speed occurs twice in the stream and both assignments are kept, which makes four entries.
    // The size is asserted because the lines below index the list.
    ASSERT_EQ(Deferred.size(), 4u);
    EXPECT_STREQ(Deferred[0].Entry->Name, "Speed");
    EXPECT_STREQ(Deferred[1].Entry->Name, "OnSpin");
    // The handler's name is already resolved to a table entry at this point, though the event
    // itself is still empty.
    ASSERT_NE(Deferred[1].Method, nullptr);
    EXPECT_STREQ(Deferred[1].Method->Name, "Spun");
    // The stream spells it "flag"; the entry carries the table's spelling.
    EXPECT_STREQ(Deferred[2].Entry->Name, "Flag");
    EXPECT_STREQ(Deferred[3].Entry->Name, "Speed");

    ApplyDeferred(&Form, Deferred);
    // Both Speed values pass through the setter in stream order, 2.5 and then 4, so the later one
    // stays. Flag and OnSpin are set in between without a log line.
    EXPECT_EQ(Form.Log,
              (std::vector<std::string>{"Left=1", "Top=3", "Caption=c", "Speed=2.500000", "Speed=4.000000"}));
    EXPECT_EQ(Form.Speed, 4.0f);
    EXPECT_TRUE(Form.Flag);
    ASSERT_TRUE(Form.OnSpin);
    Form.OnSpin(&Form);
    EXPECT_EQ(Form.Log.back(), "Spun");
}

TEST(ApplyFormObject, NamesIgnoreCaseAndNilLeavesAnEventEmpty) {
    TTestForm Form;
    const auto Deferred =
        Apply(Form, "object F: ttestform\n  LEFT = 7\n  onclose = formclose\n  OnKeyDown = nil\nend\n");
    EXPECT_TRUE(Deferred.empty());
    EXPECT_EQ(Form.Left, 7);
    // Bound although the class, the event and the method are all written in lower case in the
    // stream.
    EXPECT_TRUE(Form.OnClose);
    EXPECT_FALSE(Form.OnKeyDown);
}

TEST(ApplyFormObject, FaultsNameTheOffender) {
    // Each pair is a form text and the exact message it must raise.
    const std::pair<const char*, const char*> Cases[] = {
        {"object Form1: TTestForm\n  Foo = 1\nend\n", "Form1: property Foo does not exist"},
        {"object Form1: TTestForm\n  FormClose = 1\nend\n", "Form1: property FormClose does not exist"},
        {"object Form1: TTestForm\n  OnClose = FormClos\nend\n",
         "Form1: method FormClos not found for event OnClose"},
        {"object Form1: TTestForm\n  OnClose = Left\nend\n",
         "Form1: method Left not found for event OnClose"},
        {"object Form1: TTestForm\n  OnClose = 'FormClose'\nend\n",
         "Form1: event OnClose needs a method name"},
        {"object Form1: TTestForm\n  OnClose = Spun\nend\n", "Form1: method Spun does not fit event OnClose"},
        {"object Form1: TTestForm\n  OnKeyDown = FormClose\nend\n",
         "Form1: method FormClose does not fit event OnKeyDown"},
        {"object Form1: TTestForm\n  Left = 'abc'\nend\n",
         "Form1: Invalid value for property Left: expected an integer, got a string"},
        {"object Form1: TTestForm\n  Color = clNoSuch\nend\n",
         "Form1: Invalid value for property Color: unknown identifier clNoSuch"},
        {"object Form1: TOther\nend\n", "Form1: the form resource describes class TOther, not TTestForm"},
        {"object Form1: TTestForm\n  object Button1: TButton\n  end\nend\n",
         "Form1: child object Button1 is not supported, the form has no child controls"},
    };
    for (const auto& [Text, Message] : Cases) {
        // A fresh form for each case, so nothing assigned before one fault carries over into the
        // next.
        TTestForm Form;
        // Text is captured by an explicit initializer because C++17 does not let a lambda capture
        // a structured binding directly.
        EXPECT_EQ(ErrorOf([&, &Text = Text] { Apply(Form, Text); }), Message) << Text;
    }
}

// A fault in a deferred property shows when it is applied, naming the object all the same.
TEST(ApplyFormObject, DeferredFaultsNameTheObject) {
    // FormClose exists, so looking it up succeeds; that its signature does not fit OnSpin comes
    // out only when the event is bound. Values are checked against their property's type just as
    // late.
    const std::pair<const char*, const char*> Cases[] = {
        {"object Form1: TTestForm\n  OnSpin = FormClose\nend\n",
         "Form1: method FormClose does not fit event OnSpin"},
        {"object Form1: TTestForm\n  Speed = True\nend\n",
         "Form1: Invalid value for property Speed: expected a number, got a boolean"},
        {"object Form1: TTestForm\n  Flag = 1\nend\n",
         "Form1: Invalid value for property Flag: expected True or False, got an integer"},
    };
    for (const auto& [Text, Message] : Cases) {
        TTestForm Form;
        std::vector<TDeferredProperty> Deferred;
        // The first stage must accept the text, which separates these faults from the immediate
        // ones above. The list is declared outside the macro so that it outlives the checked
        // statement.
        ASSERT_NO_THROW(Deferred = Apply(Form, Text)) << Text;
        EXPECT_EQ(ErrorOf([&] { ApplyDeferred(&Form, Deferred); }), Message) << Text;
    }
}

}  // namespace
