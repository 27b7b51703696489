#pragma once

#include "core/Opciones.h"

#include <QSize>
#include <QString>

#include <functional>

// What the settings file and a new settings record depend on; decided by
// start-up before the record is loaded.
struct TEntornoOpciones {
    QString carpetaBase;
    QString nombreEjecutable;  // file name of the program, e.g. "KweQuillbook.exe"
    QString textoVersion;      // its first four characters are the version label
    QString carpetaIconos;
    QSize pantalla{1024, 768};
    // Bytes of the hidden password block of a new record.
    std::function<QByteArray()> nuevoBloquePassword;
    // Shows the text of a read error to the user.
    std::function<void(const QString &)> avisarError;
    // Runs after every save (the in-memory password follows the record).
    std::function<void()> despuesDeGrabar;
};

// The settings record of the run and its file: loading with the defaults of
// missing fields, the run counter and the version check, and saving.
class TFicheroOpciones {
public:
    static const QString TextoErrorLectura;

    TFicheroOpciones() = default;
    explicit TFicheroOpciones(TEntornoOpciones entorno) : entorno_(std::move(entorno)) {}

    void Asignar_Entorno(TEntornoOpciones entorno);
    const TEntornoOpciones &Entorno() const { return entorno_; }

    TOpciones &Registro() { return registro_; }
    const TOpciones &Registro() const { return registro_; }
    bool Cargado() const { return cargado_; }

    QString Fichero_Opciones();
    // nuevaVersion: the record was written by an older program, and now
    // carries this program's label; obsoleta: by a newer one.
    void Leer_Opciones(bool &nuevaVersion, bool &obsoleta);
    // Writes the whole record once it has been loaded or initialised in this
    // run; false when it was not written. Never throws.
    bool Grabar_Opciones();
    void Opciones_Defecto();
    void Opciones_Defecto_Cabecera();

private:
    void Inicializar();
    bool Error_Lectura(const QString &ruta, bool leido);
    void Comparar_Version(bool &nuevaVersion, bool &obsoleta);

    TEntornoOpciones entorno_;
    TOpciones registro_{};
    QString fichero_;
    bool cargado_ = false;
};

// The settings of this program for the whole run.
TFicheroOpciones &Opciones_Programa();
