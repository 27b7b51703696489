#pragma once

#include <QLibrary>
#include <QMutex>
#include <QString>

// A part of the program built as a loadable module, so that the libraries it
// needs are mapped only when it is first used. Modules are read from one fixed
// folder beside the executable, never from a path given at run time. Each
// exports `const char *kq_firma_modulo()`, which must give the signature the
// program expects (the interface and release it was built for); its other
// entry points are C functions resolved by name.
class TModuloCargable {
public:
    // nombre: the module's file name without folder and suffix.
    TModuloCargable(const QString &nombre, const char *firma, const QString &carpeta = Carpeta_Modulos());
    TModuloCargable(const TModuloCargable &) = delete;
    TModuloCargable &operator=(const TModuloCargable &) = delete;

    // An entry point, loading the module on first use (it stays loaded);
    // null when the module or the entry point cannot be had, with Error().
    QFunctionPointer Funcion(const char *simbolo);
    QString Error() const;

    // The modules' folder, placed relative to the executable's folder alike
    // in a build and in an installation (lib/kwequillbook beside bin).
    static QString Carpeta_Modulos();

private:
    bool Cargar();
    mutable QMutex mutex_;
    QLibrary biblioteca_;
    QString nombre_;
    QByteArray firma_;
    QString error_;
    bool intentado_ = false;
    bool cargado_ = false;
};
