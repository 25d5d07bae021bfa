// The demo's picture, read back from the screen and checked against where the scene must fall
// for the camera the frame was drawn with: black background, the translucent checkered floor,
// the textures upright and unmirrored on the cube's side faces, and the mirror image below
// the floor, only inside the floor's outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DemoHarness.h"
#include "DemoTest.h"
#include "Scene.h"

namespace {

using namespace Demo;

// Of the 3 x 3 pixels around the point, how many satisfy the test.
template <typename F>
int Around(const TImage& Image, TPoint P, F Test) {
    int Count = 0;
    const int X = static_cast<int>(P.X), Y = static_cast<int>(P.Y);
    for (int Dy = -1; Dy <= 1; ++Dy)
        for (int Dx = -1; Dx <= 1; ++Dx)
            if (Image.Inside(X + Dx, Y + Dy) && Test(Image.At(X + Dx, Y + Dy))) ++Count;
    return Count;
}

// The screen box of a cube of edge 1 centred on (0, Y, 0), grown by a margin.
struct TBox {
    double X0 = 1e9, Y0 = 1e9, X1 = -1e9, Y1 = -1e9;
    bool Holds(TPoint P) const { return P.X >= X0 && P.X <= X1 && P.Y >= Y0 && P.Y <= Y1; }
};
TBox CubeBox(const TView& View, double CentreY, double Margin) {
    TBox B;
    for (int K = 0; K < 8; ++K) {
        const TVec Corner{K & 1 ? 0.5 : -0.5, CentreY + (K & 2 ? 0.5 : -0.5), K & 4 ? 0.5 : -0.5};
        if (const auto P = View.Project(Corner)) {
            B.X0 = std::min(B.X0, P->X - Margin);
            B.Y0 = std::min(B.Y0, P->Y - Margin);
            B.X1 = std::max(B.X1, P->X + Margin);
            B.Y1 = std::max(B.Y1, P->Y + Margin);
        }
    }
    return B;
}

// Every side face that faces the camera squarely enough shows its texture the right way up and
// the right way round: the bar at the top edge and not the bottom, the square at the left and
// not the right. Returns the names of the faces checked.
std::set<std::string> CheckTextures(const TImage& Last, const TView& View) {
    std::set<std::string> Checked;
    for (const TFace& Face : SideFaces()) {
        if (View.Facing(Face.Centre(), Face.Normal) < 0.35) continue;
        Checked.insert(Face.Name);
        SCOPED_TRACE(Face.Name);
        for (double S : {0.25, 0.5, 0.75}) {
            EXPECT_GE(Around(Last, *View.Project(Face.At(S, BarT)), IsGreen), 5)
                << "no bar at the top, s " << S;
            EXPECT_EQ(Around(Last, *View.Project(Face.At(S, 1 - BarT)), IsGreen), 0)
                << "a bar at the bottom, s " << S;
        }
        EXPECT_GE(Around(Last, *View.Project(Face.At(SquareS, SquareT)), IsMagenta), 5)
            << "no square at the top left";
        EXPECT_EQ(Around(Last, *View.Project(Face.At(1 - SquareS, SquareT)), IsMagenta), 0)
            << "square mirrored";
        EXPECT_EQ(Around(Last, *View.Project(Face.At(SquareS, 1 - SquareT)), IsMagenta), 0)
            << "square upside down";
    }
    return Checked;
}

class PictureTest : public TDemoTest {
protected:
    void SetUp() override {
        StartDemo({}, 10);
        if (HasFatalFailure()) return;
        Stop(*Program);
    }
    void TearDown() override {
        if (HasFailure()) {
            const std::string Path = ::testing::TempDir() + "/" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ppm";
            Last.SavePpm(Path);
            std::printf("frame saved as %s\n", Path.c_str());
        }
        TDemoTest::TearDown();
    }
    TImage Last;
};

TEST_F(PictureTest, FromAboveTexturesStandUprightUnmirroredOverATranslucentCheckeredFloor) {
    const TCamera C = TurnTo(*Program, 35, 30);
    ASSERT_NEAR(AngleTo(C.Phi, 35), 0, 1.0);
    ASSERT_NEAR(AngleTo(C.Theta, 30), 0, 1.0);
    Last = Program->Capture();
    const TView View(C, Last.Width, Last.Height);

    // The background: black in the four corners.
    for (const TPoint P : {TPoint{5, 5}, TPoint{Last.Width - 6.0, 5}, TPoint{5, Last.Height - 6.0},
                           TPoint{Last.Width - 6.0, Last.Height - 6.0}})
        EXPECT_EQ(Around(Last, P, IsBlackish), 9) << "corner " << P.X << "," << P.Y;

    std::set<std::string> Faces = CheckTextures(Last, View);

    // The floor where neither cube covers it: yellow cells where i + j is even, red ones where
    // it is odd, dim, since 0.3 of the lit colour is laid over black.
    const TBox Cube = CubeBox(View, 1, 4), Mirror = CubeBox(View, -1, 4);
    int Cells = 0;
    for (int I = 0; I < 8; ++I) {
        for (int J = 0; J < 8; ++J) {
            const auto P = View.Project(FloorCellCentre(I, J));
            if (!P || Cube.Holds(*P) || Mirror.Holds(*P) ||
                !Last.Inside(static_cast<int>(P->X), static_cast<int>(P->Y)))
                continue;
            ++Cells;
            const TRgb Pixel = Last.At(static_cast<int>(P->X), static_cast<int>(P->Y));
            SCOPED_TRACE("cell " + std::to_string(I) + "," + std::to_string(J));
            EXPECT_GT(Pixel.R, 15);
            EXPECT_LE(Pixel.R, 90);
            EXPECT_EQ(Pixel.B, 0);
            if ((I + J) % 2 == 0)
                EXPECT_GT(Pixel.G, Pixel.R * 6 / 10);
            else
                EXPECT_LT(Pixel.G, Pixel.R * 2 / 10 + 2);
        }
    }
    EXPECT_GE(Cells, 30);

    // The mirror image: where its faces fall inside the floor's outline it shows through the
    // floor (the floor alone has no blue); beyond the outline the stencil mask cuts it away.
    int Inside = 0, Outside = 0;
    for (const TFace& Face : SideFaces()) {
        for (double S : {0.2, 0.5, 0.8}) {
            for (double T : {0.2, 0.5, 0.8}) {
                TVec Point = Face.At(S, T);
                Point.Y = -Point.Y;  // mirrored in the floor plane
                if (View.Facing(Point, Face.Normal) < 0.2) continue;
                const auto P = View.Project(Point);
                if (!P || Cube.Holds(*P) || !Last.Inside(static_cast<int>(P->X), static_cast<int>(P->Y)))
                    continue;
                // Keep off the outline itself, where a pixel may go either way.
                const bool In = InsideFloorOutline(View, *P);
                bool Near = false;
                for (int Dx = -4; Dx <= 4 && !Near; Dx += 4)
                    for (int Dy = -4; Dy <= 4 && !Near; Dy += 4)
                        Near = InsideFloorOutline(View, TPoint{P->X + Dx, P->Y + Dy}) != In;
                if (Near) continue;
                const TRgb Pixel = Last.At(static_cast<int>(P->X), static_cast<int>(P->Y));
                if (In) {
                    ++Inside;
                    EXPECT_GT(Pixel.B, 8) << Face.Name << " s " << S << " t " << T << " inside the outline";
                } else {
                    ++Outside;
                    EXPECT_TRUE(IsBlackish(Pixel))
                        << Face.Name << " s " << S << " t " << T << " outside the outline";
                }
            }
        }
    }
    EXPECT_GE(Inside, 3);
    EXPECT_GE(Outside, 2);

    // Half a turn on, the other two side faces.
    const TCamera Back = TurnTo(*Program, 215, 30);
    ASSERT_NEAR(AngleTo(Back.Phi, 215), 0, 1.0);
    Last = Program->Capture();
    for (const std::string& Face : CheckTextures(Last, TView(Back, Last.Width, Last.Height)))
        Faces.insert(Face);
    EXPECT_EQ(Faces.size(), 4u) << "every side face seen";
}

TEST_F(PictureTest, FromBelowTheFloorShowsNoMirrorImage) {
    const TCamera C = TurnTo(*Program, 35, -25);
    ASSERT_NEAR(AngleTo(C.Theta, -25), 0, 1.0);
    Last = Program->Capture();
    const TView View(C, Last.Width, Last.Height);
    const TBox Cube = CubeBox(View, 1, 4);
    // Seen from below, the floor's upper side faces away: the mask stays empty, so where the
    // mirror image would be there is only the floor over black.
    int Checked = 0;
    for (const TFace& Face : SideFaces()) {
        for (double S : {0.2, 0.5, 0.8}) {
            for (double T : {0.2, 0.5, 0.8}) {
                TVec Point = Face.At(S, T);
                Point.Y = -Point.Y;
                const auto P = View.Project(Point);
                if (!P || Cube.Holds(*P) || !Last.Inside(static_cast<int>(P->X), static_cast<int>(P->Y)) ||
                    !InsideFloorOutline(View, *P))
                    continue;
                ++Checked;
                const TRgb Pixel = Last.At(static_cast<int>(P->X), static_cast<int>(P->Y));
                EXPECT_EQ(Pixel.B, 0) << Face.Name << " s " << S << " t " << T;
                EXPECT_GT(Pixel.R, 10) << "the floor is still drawn";
            }
        }
    }
    EXPECT_GE(Checked, 3);
    // The cube itself is there, textured.
    int Green = 0;
    for (int Y = 0; Y < Last.Height; ++Y)
        for (int X = 0; X < Last.Width; ++X) Green += IsGreen(Last.At(X, Y));
    EXPECT_GT(Green, 100);
}

}  // namespace
