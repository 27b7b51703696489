#pragma once

#include <QString>

// The folders of the installation. Every path derives from the base folder
// that start-up decides once; until then the executable's folder stands in.

// Whether the executable lives on a removable drive: tested once on first use
// unless start-up, which tests it for the base folder, hands it over.
bool Programa_Extraible();
void Fijar_Programa_Extraible(bool extraible);

// Inputs of the base-folder decision.
struct TArranque {
    QString carpetaPrograma;
    QString carpetaAplicacion; // Carpeta_Aplicacion()
    QString primerArgumento;   // first command-line argument, or empty
    bool marcaPortable = false;
    bool programaExtraible = false;
};

// The executable's folder for a portable installation, a removable drive or
// the argument "local" (any case); otherwise the application-data subfolder.
QString Decidir_Carpeta_Base(const TArranque &arranque);

// Creates the base folder when missing and makes it the current directory.
bool Fijar_Carpeta_Base(const QString &carpeta);

// Shell folder numbers that have a place here.
enum : int {
    kCarpetaEscritorio = 0,
    kCarpetaDocumentos = 5,
    kCarpetaMusica = 13,
    kCarpetaVideos = 14,
    kCarpetaAppData = 26,
    kCarpetaAppDataLocal = 28,
    kCarpetaImagenes = 39,
    kCarpetaPerfil = 40,
};

// The folder of a shell folder number, created when missing; "" for other numbers.
QString Carpeta_Sistema(int numero);

// The product's subfolder name: display name without spaces, "MU" when
// multi-user, then "_Eng".
QString Subcarpeta_Aplicacion(const QString &nombreProducto, bool multiusuario);
// Application data + maker's folder + the product's subfolder (multi-user
// as the program state says).
QString Carpeta_Aplicacion();

QString Carpeta_Programa();
QString Carpeta_Base();
QString Carpeta_Datos();
QString Carpeta_Temp();      // off a removable drive: under the application-data subfolder
QString Carpeta_DatosTemp();
QString Carpeta_Compartida();
QString Carpeta_Iconos();
QString Carpeta_Skins();

// Prepare: empty the folder, or create it with its parents. Empty: delete the
// files in it. Remove: empty it and remove it.
void Preparar_Carpeta(const QString &carpeta);
void Vaciar_Carpeta(const QString &carpeta);
void Eliminar_Carpeta(const QString &carpeta);

void Preparar_Carpeta_Temp();
void Vaciar_Carpeta_Temp();
void Eliminar_Carpeta_Temp();
void Preparar_Carpeta_DatosTemp();
void Vaciar_Carpeta_DatosTemp();
void Eliminar_Carpeta_DatosTemp();
