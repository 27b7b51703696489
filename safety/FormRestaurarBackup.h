#pragma once

#include "formats/archive/backup.h"
#include "safety/FormOperacion.h"

class QLabel;
class QLineEdit;

// The restore window: replaces the table files of the local data folder with
// those of an archive of this program. Before touching the data it proves
// that the archive is this program's and that its diary table opens with a
// password the user knows; the restore then goes into a copy of the folder
// that is swapped in only when complete, so a failure leaves the data folder
// as it was.
class TFormRestaurarBackup : public TFormOperacion {
    Q_OBJECT

public:
    explicit TFormRestaurarBackup(QWidget *owner = nullptr);

    // Creates the window, runs it modally and frees it.
    static void Restaurar_Backup();

    TBackupFile &MiBackup() { return miBackup_; }

protected:
    void Al_Mostrar() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QString Archivo_Propuesto() const;
    void Buscar_Archivo();
    void Restaurar();
    bool Del_Programa(const QString &archivo);
    bool Acceso_Concedido(const QString &archivo);
    bool Probar_Acceso(const QString &archivo, const QByteArray &candidata);
    bool Confirmar(const QString &archivo);
    void Hacer(const QString &archivo);
    void Adoptar_Password(const QByteArray &candidata);

    TBackupFile miBackup_;
    QByteArray candidata_;
    QLineEdit *edFichBackup_;
    QLabel *lblFechaUltBackup_;
    QLabel *lblInfo_;
};
