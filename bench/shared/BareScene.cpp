/*
 * Draws a textured cube, its mirror image and a translucent checkerboard floor with fixed-function
 * OpenGL. Frame sets the camera and calls Scene, which marks the floor in the stencil buffer,
 * draws the mirrored cube inside that mark, then the upright cube, and blends the floor over them.
 * The calls act on the current context, and SetProjection has to come before Frame, since it
 * leaves the model-view matrix selected.
 */
#include "BareScene.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace Bare {
namespace {

GLuint Textures[3] = {0, 0, 0};

// Eight by eight half-unit squares at y = 0, from -2 to 2 in x and z. They run counter-clockwise
// seen from above, which the culling in Scene relies on.
void Floor() {
    glPushMatrix();
    glTranslatef(-2, 0, -2);
    glNormal3f(0, 0, 1);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            glBegin(GL_QUADS);
            if ((i + j) % 2 == 0)
                glColor4f(1, 1, 0, 0.3f);
            else
                glColor4f(1, 0, 0, 0.3f);
            const float X0 = 0.5f * static_cast<float>(i), X1 = 0.5f * static_cast<float>(i + 1);
            const float Z0 = 0.5f * static_cast<float>(j), Z1 = 0.5f * static_cast<float>(j + 1);
            glVertex3f(X0, 0, Z1);
            glVertex3f(X1, 0, Z1);
            glVertex3f(X1, 0, Z0);
            glVertex3f(X0, 0, Z0);
            glEnd();
        }
    glPopMatrix();
}

// h is half the edge. The x = h and y = -h faces run clockwise seen from outside, the others
// counter-clockwise, so culling must be off here.
void Cube(float h) {
    glBindTexture(GL_TEXTURE_2D, Textures[0]);
    glBegin(GL_QUADS);
    glNormal3f(0, 0, -1);
    glTexCoord2f(1, 1);
    glVertex3f(-h, -h, -h);
    glTexCoord2f(1, 0);
    glVertex3f(-h, h, -h);
    glTexCoord2f(0, 0);
    glVertex3f(h, h, -h);
    glTexCoord2f(0, 1);
    glVertex3f(h, -h, -h);
    glNormal3f(0, 0, 1);
    glTexCoord2f(0, 1);
    glVertex3f(-h, -h, h);
    glTexCoord2f(1, 1);
    glVertex3f(h, -h, h);
    glTexCoord2f(1, 0);
    glVertex3f(h, h, h);
    glTexCoord2f(0, 0);
    glVertex3f(-h, h, h);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, Textures[1]);
    glBegin(GL_QUADS);
    glNormal3f(1, 0, 0);
    glTexCoord2f(0, 1);
    glVertex3f(h, -h, h);
    glTexCoord2f(0, 0);
    glVertex3f(h, h, h);
    glTexCoord2f(1, 0);
    glVertex3f(h, h, -h);
    glTexCoord2f(1, 1);
    glVertex3f(h, -h, -h);
    glNormal3f(-1, 0, 0);
    glTexCoord2f(1, 1);
    glVertex3f(-h, -h, h);
    glTexCoord2f(1, 0);
    glVertex3f(-h, h, h);
    glTexCoord2f(0, 0);
    glVertex3f(-h, h, -h);
    glTexCoord2f(0, 1);
    glVertex3f(-h, -h, -h);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, Textures[2]);
    glBegin(GL_QUADS);
    glNormal3f(0, 1, 0);
    glTexCoord2f(1, 1);
    glVertex3f(-h, h, h);
    glTexCoord2f(1, 0);
    glVertex3f(h, h, h);
    glTexCoord2f(0, 0);
    glVertex3f(h, h, -h);
    glTexCoord2f(0, 1);
    glVertex3f(-h, h, -h);
    glNormal3f(0, -1, 0);
    glTexCoord2f(1, 1);
    glVertex3f(-h, -h, h);
    glTexCoord2f(1, 0);
    glVertex3f(h, -h, h);
    glTexCoord2f(0, 0);
    glVertex3f(h, -h, -h);
    glTexCoord2f(0, 1);
    glVertex3f(-h, -h, -h);
    glEnd();
    // Texturing stays enabled for the floor drawn later; texture 0, which has no image, leaves it
    // its plain colours.
    glBindTexture(GL_TEXTURE_2D, 0);
}

constexpr GLenum LightModelColorControl = 0x81F8;
constexpr GLint SingleColor = 0x81F9;
constexpr GLint SeparateSpecularColor = 0x81FA;

void Object() {
    const GLfloat White[] = {1, 1, 1, 1};
    const GLfloat Black[] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT, GL_SPECULAR, White);
    glMateriali(GL_FRONT, GL_SHININESS, 100);
    // The highlight is added after texturing, so dark texels do not dim it. The resets at the end
    // keep it off the floor.
    glLightModeli(LightModelColorControl, SeparateSpecularColor);
    glPushMatrix();
    glColor4ub(255, 255, 255, 255);
    glTranslatef(0, 1, 0);
    Cube(0.5f);
    glPopMatrix();
    glLightModeli(LightModelColorControl, SingleColor);
    glMaterialfv(GL_FRONT, GL_SPECULAR, Black);
    glMateriali(GL_FRONT, GL_SHININESS, 0);
}

void Scene() {
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    glClear(GL_STENCIL_BUFFER_BIT);
    glStencilFunc(GL_ALWAYS, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    // Seen from below, the floor is culled and leaves no mark, so no reflection is drawn.
    glEnable(GL_CULL_FACE);
    Floor();
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glEnable(GL_CLIP_PLANE0);
    const GLdouble Plane[] = {0, -1, 0, 0};
    // Keeps points with -y >= 0, below the floor. The current matrix fixes the plane, so this
    // comes before the mirroring scale, which takes the cube from y 0.5..1.5 to -1.5..-0.5.
    glClipPlane(GL_CLIP_PLANE0, Plane);
    glPushMatrix();
    glScalef(1, -1, 1);
    Object();
    glPopMatrix();
    glDisable(GL_CLIP_PLANE0);
    glDisable(GL_STENCIL_TEST);
    Object();
    glEnable(GL_BLEND);
    Floor();
    glDisable(GL_BLEND);
}

}  // namespace

void SetLighting(float Ambient) {
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    const GLfloat Model[] = {Ambient, Ambient, Ambient, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, Model);
    const GLfloat Diffuse1[] = {0.5f, 0.5f, 0.5f, 1.0f};
    glLightfv(GL_LIGHT1, GL_DIFFUSE, Diffuse1);
    glEnable(GL_LIGHT1);
    const GLfloat Position4[] = {0, -10, 10, 1};
    const GLfloat Diffuse4[] = {0.3f, 0.3f, 0.3f, 1.0f};
    const GLfloat Specular4[] = {1, 1, 1, 1};
    // The position is transformed by the model-view matrix current at this call, so a repeat under
    // another matrix moves the light.
    glLightfv(GL_LIGHT4, GL_POSITION, Position4);
    glLightfv(GL_LIGHT4, GL_DIFFUSE, Diffuse4);
    glLightfv(GL_LIGHT4, GL_SPECULAR, Specular4);
    glLightf(GL_LIGHT4, GL_SPOT_CUTOFF, 60);
    glEnable(GL_LIGHT4);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLfloat Fog[] = {1, 1, 1, 1};
    glFogfv(GL_FOG_COLOR, Fog);
    glFogf(GL_FOG_START, 0.0f);
    glFogf(GL_FOG_END, 100.0f);
    glFogf(GL_FOG_MODE, static_cast<GLfloat>(GL_LINEAR));
}

void SetProjection(int Width, int Height, float Ambient) {
    glViewport(0, 0, Width, Height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float A = static_cast<float>(static_cast<double>(Height) / Width);
    glFrustum(-0.1, 0.1, -0.1 * A, 0.1 * A, 0.3, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    SetLighting(Ambient);
}

// A skipped image leaves its name without a picture, so its two cube faces come out untextured.
void UploadTextures(const unsigned char* const Pixels[3], const int Widths[3], const int Heights[3]) {
    glGenTextures(3, Textures);
    for (int k = 0; k < 3; ++k) {
        if (!Pixels[k]) continue;
        glBindTexture(GL_TEXTURE_2D, Textures[k]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gluBuild2DMipmaps(GL_TEXTURE_2D, 3, Widths[k], Heights[k], GL_RGBA, GL_UNSIGNED_BYTE, Pixels[k]);
    }
}

void DeleteTextures() {
    glDeleteTextures(3, Textures);
}

// Points turn by Theta about x first, then by Phi about y, then move R away from the eye. The
// matrix stays in place for a later SetLighting.
void Frame(const TCamera& Camera) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluLookAt(0, 0, Camera.R, 0, 0, 0, 0, 1, 0);
    glTranslatef(0, 0, 0);
    glRotatef(Camera.Phi, 0, 1, 0);
    glRotatef(Camera.Theta, 1, 0, 0);
    glEnable(GL_TEXTURE_2D);
    Scene();
    glDisable(GL_TEXTURE_2D);
    glFlush();
}

}  // namespace Bare
