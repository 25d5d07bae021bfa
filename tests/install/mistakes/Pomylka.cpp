// A view written from the guide with one mistake in it, chosen when it is built (one of the
// MISTAKE_* macros, see CMakeLists.txt). It creates its form and writes what became of the
// constructor's work on stdout ("texture 1 kept", "KolorTla 255", "Mgla 1", "Teksturowanie 0"), then ends
// without running the loop; mistakes.sh runs each and reads its stderr and stdout.
#include <cstdio>

#include "Kadrant.h"

class TPomylka : public TKadrant {
public:
    explicit TPomylka(TComponent* Owner);
    static const TPublished& Published();

    GLuint Tekstura = 0;

protected:
    void RysujScene() override {}
    // Kadrant.h alone brings ShowMessage, as it brings WczytajTeksture.
    void PokazPomoc() override { ShowMessage("Pomyłka"); }

private:
    // The guide's upload: a generated name, then mipmaps from the pixels.
    void Wgraj(const std::uint32_t* Piksele, int Szerokosc, int Wysokosc) {
        glGenTextures(1, &Tekstura);
        glBindTexture(GL_TEXTURE_2D, Tekstura);
        gluBuild2DMipmaps(GL_TEXTURE_2D, 3, Szerokosc, Wysokosc, GL_RGBA, GL_UNSIGNED_BYTE, Piksele);
    }
    // A 2 x 2 texture made in code.
    void WgrajSzachownice() {
        const std::uint32_t Piksele[4] = {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF};
        Wgraj(Piksele, 2, 2);
    }
    // The guide's load, from the file named when the program is built.
    void WczytajIWgraj() {
        int Szerokosc = 0, Wysokosc = 0;
        if (std::uint32_t* Piksele = WczytajTeksture(TEKSTURA, &Szerokosc, &Wysokosc)) {
            Wgraj(Piksele, Szerokosc, Wysokosc);
            delete[] Piksele;
        }
    }
};

TPomylka* Pomylka = nullptr;

const TPublished& TPomylka::Published() {
    static const TPublished Table("TPomylka", &TKadrant::Published(), {});
    return Table;
}

TPomylka::TPomylka(TComponent* Owner) : TKadrant(Owner) {
#if defined(MISTAKE_UPLOAD_BEFORE_INICJUJ)
    WgrajSzachownice();
    Inicjuj();
#elif defined(MISTAKE_NAME_BEFORE_INICJUJ)
    glGenTextures(1, &Tekstura);
    glBindTexture(GL_TEXTURE_2D, Tekstura);
    Inicjuj();
#elif defined(MISTAKE_LOAD_BEFORE_INICJUJ)
    WczytajIWgraj();
    Inicjuj();
#elif defined(MISTAKE_PROPERTY_BEFORE_INICJUJ)
    KolorTla = 255;
    Inicjuj();
#elif defined(MISTAKE_PLAIN_PROPERTY_BEFORE_INICJUJ)
    Teksturowanie = false;
    Inicjuj();
#elif defined(MISTAKE_FOG_BEFORE_INICJUJ)
    Mgla = true;
    Inicjuj();
#elif defined(MISTAKE_NO_INICJUJ)
    WgrajSzachownice();
#else
    // The texture mistakes, and a missing Initialize: the constructor is right.
    Inicjuj();
    WczytajIWgraj();
#endif
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    try {
#ifndef MISTAKE_NO_INITIALIZE
        Application->Initialize();
#endif
        Application->CreateForm(ClassOf<TPomylka>, &Pomylka);
        const GLuint T = Pomylka->Tekstura;
        std::printf("texture %u %s\n", T, T != 0 && glIsTexture(T) ? "kept" : "none");
        std::printf("KolorTla %d\n", int(TColor(Pomylka->KolorTla)));
        std::printf("Mgla %d\n", bool(Pomylka->Mgla) ? 1 : 0);
        std::printf("Teksturowanie %d\n", bool(Pomylka->Teksturowanie) ? 1 : 0);
        std::fflush(stdout);
    } catch (Exception& E) {
        Application->ShowException(&E);
    }
    return 0;
}
