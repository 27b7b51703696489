#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class TFormModuloDatos;

// What the backup, restore and maintenance windows need from the program
// around them: the data module whose database they close while they work
// (null when none is open) and the main window's request to close every
// module window. The main window fills it in.
struct TEntornoSeguridad {
    TFormModuloDatos *datos = nullptr;
    std::function<void()> cerrarModulos;
};

TEntornoSeguridad &Entorno_Seguridad();

// Closes the module windows and the database for the life of the object and
// reopens the database at the end when it was open; a failure to reopen goes
// through the data module, which offers the repair.
class TDatosCerrados {
public:
    TDatosCerrados();
    ~TDatosCerrados();
    TDatosCerrados(const TDatosCerrados &) = delete;
    TDatosCerrados &operator=(const TDatosCerrados &) = delete;

private:
    bool cerrada_ = false;
};

class QProgressBar;
class TBackupFile;

// The archive of a backup or restore window: its progress on the window's
// bar, and the next-disk prompt of multi-volume archives as a question.
void Preparar_Backup(TBackupFile &backup, QProgressBar *barra);

// The table passwords that may open the data folder's files: the fixed ones
// and the current access password's.
QList<QByteArray> Passwords_Datos();
