// The demo's scene as the tests know it: the camera transform and projection of a frame, the
// cube's faces with their texture coordinates, the floor, and where a scene point falls in the
// client area. With the camera a frame was drawn with (CameraProbe), a test knows where each
// texture mark, floor cell and the mirror image must appear.
#pragma once

#include <array>
#include <cmath>
#include <optional>

#include "DemoHarness.h"

namespace Demo {

struct TVec {
    double X = 0, Y = 0, Z = 0;
};
inline TVec operator+(TVec A, TVec B) {
    return {A.X + B.X, A.Y + B.Y, A.Z + B.Z};
}
inline TVec operator-(TVec A, TVec B) {
    return {A.X - B.X, A.Y - B.Y, A.Z - B.Z};
}
inline TVec operator*(double K, TVec A) {
    return {K * A.X, K * A.Y, K * A.Z};
}
inline double Dot(TVec A, TVec B) {
    return A.X * B.X + A.Y * B.Y + A.Z * B.Z;
}

struct TPoint {
    double X = 0, Y = 0;  // client pixels, y downwards
};

class TView {
public:
    TView(const TCamera& Camera, int Width, int Height) : FCamera(Camera), FWidth(Width), FHeight(Height) {}

    // Eye coordinates of a scene point: rotate about x by theta, about y by phi, pan, then the
    // eye at distance r on the z axis.
    TVec Eye(TVec P) const {
        const double T = FCamera.Theta * M_PI / 180, F = FCamera.Phi * M_PI / 180;
        const TVec A{P.X, P.Y * std::cos(T) - P.Z * std::sin(T), P.Y * std::sin(T) + P.Z * std::cos(T)};
        const TVec B{A.X * std::cos(F) + A.Z * std::sin(F), A.Y, -A.X * std::sin(F) + A.Z * std::cos(F)};
        return {B.X + FCamera.X, B.Y + FCamera.Y, B.Z - FCamera.R};
    }
    // Eye-space direction of a scene direction.
    TVec EyeDirection(TVec D) const { return Eye(D) - Eye(TVec{}); }

    // Where the point shows in the client area (nothing behind the near plane).
    std::optional<TPoint> Project(TVec P) const {
        const TVec E = Eye(P);
        if (E.Z > -0.3) return std::nullopt;
        const double Aspect = static_cast<float>(static_cast<double>(FHeight) / FWidth);
        // glFrustum(-0.1, 0.1, -0.1 a, 0.1 a, 0.3, 100)
        const double Nx = (0.3 * E.X / -E.Z) / 0.1, Ny = (0.3 * E.Y / -E.Z) / (0.1 * Aspect);
        return TPoint{(Nx + 1) / 2 * FWidth, FHeight - (Ny + 1) / 2 * FHeight};
    }
    // Whether a face with this scene normal through this point faces the eye, and how squarely
    // (1 straight on, 0 edge on).
    double Facing(TVec Point, TVec Normal) const {
        const TVec E = Eye(Point), N = EyeDirection(Normal);
        const double Length = std::sqrt(Dot(E, E));
        return -Dot(N, E) / Length;
    }

private:
    TCamera FCamera;
    int FWidth, FHeight;
};

// A face of the cube: the texture it carries and the scene points of its texture's corners.
struct TFace {
    const char* Name;
    int Texture;  // index into Tekstury
    TVec Normal;
    TVec Origin, SEnd, TEnd;  // the scene points at (s, t) = (0, 0), (1, 0) and (0, 1)
    TVec At(double S, double T) const { return Origin + S * (SEnd - Origin) + T * (TEnd - Origin); }
    TVec Centre() const { return At(0.5, 0.5); }
};

// The four side faces of the cube of edge 1 centred on (0, 1, 0), read off its vertex table.
inline std::array<TFace, 4> SideFaces() {
    const double h = 0.5, c = 1.0;
    return {{
        {"z = -h", 0, {0, 0, -1}, {h, c + h, -h}, {-h, c + h, -h}, {h, c - h, -h}},
        {"z = +h", 0, {0, 0, 1}, {-h, c + h, h}, {h, c + h, h}, {-h, c - h, h}},
        {"x = +h", 1, {1, 0, 0}, {h, c + h, h}, {h, c + h, -h}, {h, c - h, h}},
        {"x = -h", 1, {-1, 0, 0}, {-h, c + h, -h}, {-h, c + h, h}, {-h, c - h, -h}},
    }};
}

// The marks that every texture carries (tools/texgen): the green bar along the top edge and
// the magenta square in the top-left corner, in texture coordinates.
constexpr double BarT = 0.055;
constexpr double SquareS = 0.186, SquareT = 0.28;

// The floor: 8 x 8 cells of 0.5 from -2 to 2 in x and z, in the plane y = 0.
inline TVec FloorCellCentre(int I, int J) {
    return {-2 + 0.5 * I + 0.25, 0, -2 + 0.5 * J + 0.25};
}

// Whether a client point lies inside the convex outline of the projected floor.
inline bool InsideFloorOutline(const TView& View, TPoint P) {
    const TVec Corners[4] = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}};
    TPoint Q[4];
    for (int K = 0; K < 4; ++K) {
        const auto Projected = View.Project(Corners[K]);
        if (!Projected) return false;
        Q[K] = *Projected;
    }
    int Sign = 0;
    for (int K = 0; K < 4; ++K) {
        const TPoint A = Q[K], B = Q[(K + 1) % 4];
        const double Cross = (B.X - A.X) * (P.Y - A.Y) - (B.Y - A.Y) * (P.X - A.X);
        const int S = Cross > 0 ? 1 : -1;
        if (Sign == 0) Sign = S;
        if (S != Sign) return false;
    }
    return true;
}

}  // namespace Demo
