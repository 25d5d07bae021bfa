// TKadrant's published properties: the table, which assignments render a frame or give the
// lights, the ambient intensity's clamp and read-out, and Mgla as the context's fog state.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "KadrantFixture.h"

namespace {

// Checks the properties from two sides: the value an assignment leaves to be read back, and the
// hooks it sets off. The tests work on the fixture's Form, whose FrameCount and LightCalls record
// frames and light set-ups. One Form serves all rows of a case table in turn, so values carry
// over; the tests that count hooks therefore zero FrameCount and measure how far LightCalls has
// grown.
TEST_F(KadrantForm, PublishedTableListsTheNineProperties) {
    const TPublished& Table = TKadrant::Published();
    EXPECT_STREQ(Table.ClassName(), "TKadrant");
    EXPECT_EQ(Table.Parent(), &TForm::Published());
    // Together with the loop below this pins the table exactly: nine distinct names, each owned by
    // this table, leave no room for a tenth entry.
    EXPECT_EQ(Table.Entries().size(), 9u);
    for (const char* Name :
         {"ObslugaMyszy", "KolorTla", "NatezenieSwiatlaOtoczenia", "NieruchomyPokoj", "NieruchomyPokoj_Kolor",
          "Mgla", "Teksturowanie", "SwobodneObroty", "SwobodneObrotyWygaszanie"}) {
        const TPublished* Owner = nullptr;
        // The search starts at the descendant, whose own table is empty, so a hit has to come
        // through the parent link; Owner tells which table held it.
        const TPublishedEntry* Entry = TTestView::Published().Find(Name, &Owner);
        ASSERT_NE(Entry, nullptr) << Name;
        EXPECT_EQ(Owner, &Table) << Name;
    }
    // Assigned through the table, a property with a setter renders as any assignment does.
    TStreamValue Value;
    Value.Kind = TStreamValue::TKind::Integer;
    Value.Integer = 0x00FF00;
    Table.Find("KolorTla")->Assign(Form, Value);
    EXPECT_EQ(TColor(Form->KolorTla), 0x00FF00);
    EXPECT_EQ(Form->FrameCount, 1);
}

struct TAssignment {
    const char* Name;
    std::function<void(TKadrant&)> Assign;
    std::function<bool(TKadrant&)> Stored;
    int Frames;
    int LightsGiven;
};

TEST_F(KadrantForm, WhichAssignmentsRenderAFrame) {
    const std::vector<TAssignment> Cases = {
        {"KolorTla", [](TKadrant& K) { K.KolorTla = 0x123456; },
         [](TKadrant& K) { return K.KolorTla == 0x123456; }, 1, 0},
        {"NatezenieSwiatlaOtoczenia", [](TKadrant& K) { K.NatezenieSwiatlaOtoczenia = 0.25f; },
         [](TKadrant& K) { return K.NatezenieSwiatlaOtoczenia == 0.25f; }, 1, 1},
        {"Mgla", [](TKadrant& K) { K.Mgla = true; }, [](TKadrant& K) { return bool(K.Mgla); }, 1, 0},
        {"ObslugaMyszy", [](TKadrant& K) { K.ObslugaMyszy = false; },
         [](TKadrant& K) { return !K.ObslugaMyszy; }, 0, 0},
        {"NieruchomyPokoj", [](TKadrant& K) { K.NieruchomyPokoj = true; },
         [](TKadrant& K) { return bool(K.NieruchomyPokoj); }, 0, 0},
        {"NieruchomyPokoj_Kolor", [](TKadrant& K) { K.NieruchomyPokoj_Kolor = 0x00FF00; },
         [](TKadrant& K) { return K.NieruchomyPokoj_Kolor == 0x00FF00; }, 0, 0},
        {"Teksturowanie", [](TKadrant& K) { K.Teksturowanie = false; },
         [](TKadrant& K) { return !K.Teksturowanie; }, 0, 0},
        {"SwobodneObroty", [](TKadrant& K) { K.SwobodneObroty = false; },
         [](TKadrant& K) { return !K.SwobodneObroty; }, 0, 0},
        {"SwobodneObrotyWygaszanie", [](TKadrant& K) { K.SwobodneObrotyWygaszanie = -2.5f; },
         [](TKadrant& K) { return K.SwobodneObrotyWygaszanie == -2.5f; }, 0, 0},
    };
    for (const auto& P : Cases) {
        Form->FrameCount = 0;
        const std::size_t LightCalls = Form->LightCalls.size();
        P.Assign(*Form);
        // Stored runs before the counts are compared, so a read that rendered a frame or gave the
        // lights would fail the case as well.
        EXPECT_TRUE(P.Stored(*Form)) << P.Name;
        EXPECT_EQ(Form->FrameCount, P.Frames) << P.Name;
        EXPECT_EQ(static_cast<int>(Form->LightCalls.size() - LightCalls), P.LightsGiven) << P.Name;
    }
}

TEST_F(KadrantForm, AmbientIntensityIsClampedAndGivenToTheLightModel) {
    struct {
        // NaN has a row because it compares false with both bounds: a clamp made of two plain
        // comparisons would let it through. 0.25 is exact in binary, so equality needs no
        // tolerance.
        float Assigned, Stored;
    } const Cases[] = {{-0.5f, 0}, {1.7f, 1}, {0.25f, 0.25f},
                       {0, 0},     {1, 1},    {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& P : Cases) {
        Form->FrameCount = 0;
        const std::size_t LightCalls = Form->LightCalls.size();
        Form->NatezenieSwiatlaOtoczenia = P.Assigned;
        EXPECT_EQ(float(Form->NatezenieSwiatlaOtoczenia), P.Stored) << P.Assigned;
        EXPECT_EQ(Form->FrameCount, 1);
        EXPECT_EQ(Form->LightCalls.size(), LightCalls + 1);
        GLfloat Ambient[4] = {};
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, Ambient);
        for (int I = 0; I < 3; ++I) EXPECT_EQ(Ambient[I], P.Stored);
    }
}

TEST_F(KadrantForm, AmbientReadOutTruncatesTheStoredValue) {
    const std::string Before = Caption();
    Form->NatezenieSwiatlaOtoczenia = 0.3f;
    EXPECT_EQ(Caption(), Before);
    // The first case below assigns the 0.3 that is already stored, so even an unchanged value has
    // to bring the read-out into the caption.
    Form->PokazInformacje = true;
    struct {
        // 0.7f is slightly less than 0.7, so 100 times it is about 69.999999, which is cut to 69;
        // rounding would give 70. 0.3f is slightly more than 0.3 and yields 30.
        float Value;
        const char* Caption;
    } const Cases[] = {{0.3f, "Natezenie oswietlenia otoczenia: 30%"},
                       {0.7f, "Natezenie oswietlenia otoczenia: 69%"},
                       {1.7f, "Natezenie oswietlenia otoczenia: 100%"},
                       {-1.0f, "Natezenie oswietlenia otoczenia: 0%"}};
    for (const auto& P : Cases) {
        Form->NatezenieSwiatlaOtoczenia = P.Value;
        EXPECT_EQ(Caption(), P.Caption);
    }
}

TEST_F(KadrantForm, MglaFollowsTheFogStateOfTheContext) {
    Form->Mgla = true;
    EXPECT_TRUE(Form->Mgla);
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    // Switching fog past the setter tells a getter that asks the context from one that returns a
    // remembered value: true was assigned last, yet false must come back.
    glDisable(GL_FOG);
    EXPECT_FALSE(Form->Mgla);
    glEnable(GL_FOG);
    EXPECT_TRUE(Form->Mgla);
    Form->Mgla = false;
    EXPECT_FALSE(glIsEnabled(GL_FOG));
}

}  // namespace
