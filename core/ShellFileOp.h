#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Copies or deletes a set of files in one operation: plain copies and
// deletions, the desktop's trash for recycling. Questions and progress go
// through hooks that a window may set; without a question hook every
// question is answered No.
class TShellFileOp {
public:
    bool FilesOnly = false;         // folders in the list are left alone
    bool NoConfirmation = false;    // overwrite, create and delete without asking
    bool AutoMakeDir = false;       // create a missing destination without asking
    bool RenameOnCollision = false; // a copy onto an existing name gets a new name
    bool Animate = false;           // report progress
    QString ProgressTitle;          // also reports progress when not empty

    // Asked a question in the system's words; true for Yes.
    std::function<bool(const QString &pregunta)> Preguntar;
    // Told the items done so far and the total; false cancels the rest.
    std::function<bool(int hechos, int total)> Progreso;

    // Sorted, each name once.
    void AddFiles(const QStringList &ficheros);
    const QStringList &Files() const { return ficheros_; }

    // Each returns false at once for an empty list, and false when anything
    // failed or was cancelled; the list is emptied afterwards.
    bool CopyTo(const QString &destino);
    bool Delete();
    bool Recycle();

    // Copies one file over any existing target: written beside it under a
    // temporary name and renamed into place, so a failure leaves the old target whole.
    static bool CopiarFichero(const QString &origen, const QString &destino);

private:
    enum class TAccion { Copiar, Borrar, Reciclar };
    bool Ejecutar(TAccion accion, const QString &destino);
    bool Copiar_Elemento(const QString &origen, const QString &destino);
    bool Borrar_Elemento(const QString &ruta, bool reciclar);
    bool Confirmar(const QString &pregunta) const;
    bool Avanzar(int hechos, int total) const;
    QString Nombre_Libre(const QString &destino) const;

    QStringList ficheros_;
};
